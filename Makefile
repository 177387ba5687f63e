# A thin front for CMake: `make run` starts Oakleaf on the demo store,
# `make test` builds everything and runs every test, plainly and sanitized.
BUILD      ?= build
ASAN_BUILD ?= build-asan
DEMO_STORE ?= demo-store
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build run test test-plain test-sanitized clean

all: build

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ ! -d "$(DEMO_STORE)" ]; then \
	  if [ -x $(BUILD)/tools/oak-demo-store ]; then $(BUILD)/tools/oak-demo-store "$(DEMO_STORE)"; \
	  else mkdir -p "$(DEMO_STORE)"/CHECKS "$(DEMO_STORE)"/DATA "$(DEMO_STORE)"/REPORTS \
	       "$(DEMO_STORE)"/INV "$(DEMO_STORE)"/BREAD/RECIPE; fi; \
	fi
	cd "$(DEMO_STORE)" && "$(abspath $(BUILD))/oakleaf"

test: test-plain test-sanitized

test-plain:
	cmake -S . -B $(BUILD) -DOAK_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitized:
	cmake -S . -B $(ASAN_BUILD) -DOAK_WERROR=ON -DOAK_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
