# Front door: `make run` plays, `make test` runs every test through CTest.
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

.PHONY: all deps configure build run install package test test-main test-asan test-tsan test-fuzz bench clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# A window when there is a display, the headless autoplay otherwise.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD_DIR)/trailpark $(if $(DATA_DIR),--data-dir $(DATA_DIR)); \
	else \
	  echo "No display found: running the headless autoplay."; \
	  $(BUILD_DIR)/trailpark --headless --autoplay $(if $(DATA_DIR),--data-dir $(DATA_DIR)); \
	fi

# `make install PREFIX=DIR` (default /usr/local): the game in DIR/bin, its assets
# in DIR/share/trailpark, the desktop entry, icons, metainfo and man page.
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX) --strip

# The Debian package, trailpark_VERSION_ARCH.deb in the build directory.
package: build
	@cd $(BUILD_DIR) && cpack -G DEB

# The whole suite, then again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the threaded parts under ThreadSanitizer, then the fuzz targets for a while.
test: test-main test-asan test-tsan test-fuzz

test-main: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	@cmake -S . -B build-asan $(CMAKE_FLAGS) -DTRAILPARK_SANITIZE=address,undefined -DTRAILPARK_CLIENT=OFF >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

TSAN_TESTS = Analytics|EventsWriter|AdsSdk|Ads[A-Za-z]*Test|Log|Async|Sdk
test-tsan: deps
	@cmake -S . -B build-tsan $(CMAKE_FLAGS) -DTRAILPARK_SANITIZE=thread -DTRAILPARK_CLIENT=OFF >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target test_platform test_analytics_sdk test_ads_sdk
	@cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -R '$(TSAN_TESTS)'

# libFuzzer needs clang. Built without -Werror: clang warns where gcc does not
# (the -Werror builds use gcc). FUZZ_SECONDS each, from the seeds in fuzz/seeds.txt.
FUZZ_SECONDS ?= 15
test-fuzz: deps
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DTRAILPARK_FUZZ=ON -DTRAILPARK_CLIENT=OFF -DTRAILPARK_WERROR=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@fuzz/run build-fuzz $(FUZZ_SECONDS)

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD_DIR) build-asan build-tsan build-fuzz
