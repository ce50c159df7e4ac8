# Front door: `make run` plays, `make test` runs every test through CTest,
# `make help` lists the rest.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
WERROR ?= OFF
JOBS ?= $(shell nproc)
DATA_DIR ?=
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DTRAILPARK_WERROR=$(WERROR)
# Rebuilds in several checkouts share one compiler cache when there is one.
ifneq ($(shell command -v ccache 2>/dev/null),)
CMAKE_FLAGS += -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
endif

# A build folder first made by `make run` leaves the tests, benchmarks and fuzz
# targets out, so playing needs no test framework; `make build` turns them on.
GAME_ONLY = -DTRAILPARK_TESTS=OFF -DTRAILPARK_BENCHMARKS=OFF -DTRAILPARK_FUZZERS=OFF
WITH_TESTS = -DTRAILPARK_TESTS=ON -DTRAILPARK_BENCHMARKS=ON -DTRAILPARK_FUZZERS=ON

.PHONY: all help deps deps-play configure configure-game build game run install package \
        test test-main test-asan test-tsan test-fuzz media bench clean

all: build

help: ## this list
	@echo "usage: make TARGET [BUILD_DIR=build] [BUILD_TYPE=RelWithDebInfo] [WERROR=OFF] [JOBS=N] [PREFIX=/usr/local]"
	@grep -E '^[a-z-]+:.*## ' $(MAKEFILE_LIST) | sed 's/:.*## /\t/' | awk -F'\t' '{printf "  %-12s %s\n", $$1, $$2}'

deps-play: ## install the Debian packages that building and playing need
	@bash scripts/install-deps play

deps: ## install every package the build, the package and the tests need
	@bash scripts/install-deps play package test

configure: deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) $(WITH_TESTS) >/dev/null

configure-game: deps-play
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) $(if $(wildcard $(BUILD_DIR)/CMakeCache.txt),,$(GAME_ONLY)) >/dev/null

build: configure ## build everything: the game, the tests, the benchmarks
	@cmake --build $(BUILD_DIR) -j $(JOBS)

game: configure-game ## build the game alone
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target trailpark

# A window when there is a display, the headless autoplay otherwise.
run: game ## build and play (a window, or the headless autoplay without a display)
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD_DIR)/trailpark $(if $(DATA_DIR),--data-dir $(DATA_DIR)); \
	else \
	  echo "No display found: running the headless autoplay."; \
	  $(BUILD_DIR)/trailpark --headless --autoplay $(if $(DATA_DIR),--data-dir $(DATA_DIR)); \
	fi

# `make install PREFIX=DIR` (default /usr/local): the game in DIR/bin, its assets
# in DIR/share/trailpark, the desktop entry, icons, metainfo and man page.
PREFIX ?= /usr/local
install: game ## install the game under PREFIX (default /usr/local)
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX) --strip

# The Debian package, trailpark_VERSION_ARCH.deb in the build directory.
package: game ## the Debian package, in the build folder
	@bash scripts/install-deps package
	@cd $(BUILD_DIR) && cpack -G DEB

# The whole suite, then again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the threaded parts under ThreadSanitizer, then the fuzz targets for a while.
test: test-main test-asan test-tsan test-fuzz ## every test: main suite, sanitizers, fuzzers

test-main: build ## the main suite alone
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

test-asan: deps ## the main suite under ASan and UBSan
	@cmake -S . -B build-asan $(CMAKE_FLAGS) -DTRAILPARK_SANITIZE=address,undefined -DTRAILPARK_CLIENT=OFF >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

TSAN_TESTS = Analytics|EventsWriter|AdsSdk|Ads[A-Za-z]*Test|Log|Async|Sdk
test-tsan: deps ## the threaded parts under TSan
	@cmake -S . -B build-tsan $(CMAKE_FLAGS) -DTRAILPARK_SANITIZE=thread -DTRAILPARK_CLIENT=OFF >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target test_platform test_analytics_sdk test_ads_sdk
	@cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -R '$(TSAN_TESTS)'

# libFuzzer needs clang. Built without -Werror: clang warns where gcc does not
# (the -Werror builds use gcc). FUZZ_SECONDS each, from the seeds in fuzz/seeds.txt.
FUZZ_SECONDS ?= 15
test-fuzz: deps ## each fuzz target for FUZZ_SECONDS
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DTRAILPARK_FUZZ=ON -DTRAILPARK_CLIENT=OFF -DTRAILPARK_WERROR=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@fuzz/run build-fuzz $(FUZZ_SECONDS)

media: game ## draw the icons and screenshots in packaging/ again
	@python3 scripts/make-media $(BUILD_DIR)

bench: build ## every benchmark
	@for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; $$b; done

clean: ## remove the build folders
	rm -rf $(BUILD_DIR) build-asan build-tsan build-fuzz
