# Front door: `make run` plays, `make test` runs every test through CTest.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
WERROR ?= OFF
JOBS ?= $(shell nproc)
DATA_DIR ?=
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DTRAILPARK_WERROR=$(WERROR)

.PHONY: all deps configure build run test test-main test-asan test-tsan bench clean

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

# The whole suite, then again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the threaded parts under ThreadSanitizer.
test: test-main test-asan test-tsan

test-main: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	@cmake -S . -B build-asan $(CMAKE_FLAGS) -DTRAILPARK_SANITIZE=address,undefined -DTRAILPARK_CLIENT=OFF >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

TSAN_TESTS = Analytics|AdsSdk|Ads[A-Za-z]*Test|Log|Async|Sdk
test-tsan: deps
	@cmake -S . -B build-tsan $(CMAKE_FLAGS) -DTRAILPARK_SANITIZE=thread -DTRAILPARK_CLIENT=OFF >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target test_platform test_analytics_sdk test_ads_sdk
	@cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -R '$(TSAN_TESTS)'

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD_DIR) build-asan build-tsan
