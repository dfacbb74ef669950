# Thin front door: the real build lives in CMake (see CMakePresets.json).
#   make play   build and run the game        (ARGS="--level 2" to pass options)
#   make test   build and run the test suite
#   make web    build the browser version into build/web/
#   make test-web   check the browser build against the desktop one
#   make test-asan / make bench / make soak / make fuzz / make clean

SHELL := /bin/bash
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
ARGS  ?=
BENCH_ARGS ?=

.PHONY: all deps play build test test-asan build-asan bench build-release soak build-fuzz fuzz web web-deps test-web test-web-parity clean

all: build

deps:
	@scripts/deps.sh

# Configure a preset only when its build tree does not exist yet; after that
# ninja re-runs CMake by itself whenever a CMakeLists.txt changes.
build/%/build.ninja: | deps
	cmake --preset $*

build: deps build/dev/build.ninja
	cmake --build --preset dev

play: build
	./build/dev/app/skyfist $(ARGS)

test: build
	ctest --preset dev -j$(JOBS) --output-on-failure

build-asan: deps build/asan/build.ninja
	cmake --build --preset asan

test-asan: build-asan
	ctest --preset asan -j$(JOBS) --output-on-failure

build-release: deps build/release/build.ninja
	cmake --build --preset release

bench: build-release
	@set -e; found=0; \
	for b in build/release/bench/bench_*; do \
	  [[ -f "$$b" && -x "$$b" ]] || continue; \
	  found=1; echo "== $$b"; "$$b" $(BENCH_ARGS); \
	done; \
	[[ $$found == 1 ]] || echo "no benchmarks built"

# The fuzz targets (clang): each runs FUZZ_TIME seconds; any crash, leak or report fails.
FUZZ_TIME ?= 30
build-fuzz: deps build/fuzz/build.ninja
	cmake --build --preset fuzz

fuzz: build-fuzz
	fuzz/run.sh $(FUZZ_TIME)

# 300 levels in one process: memory growth per level and the last levels' speed.
soak: build-release
	scripts/soak.sh $(or $(LEVELS),300) build/release/app/skyfist

# The browser build: Debian's emscripten, with the libraries it lacks compiled by scripts/web-deps.sh.
# Emscripten's tools load their node modules from Debian's folder.
web web-deps test-web test-web-parity build/web-tree/build.ninja: export NODE_PATH := /usr/share/nodejs

web-deps: deps
	@JOBS=$(JOBS) scripts/web-deps.sh

build/web-tree/build.ninja: | web-deps
	cmake --preset web

web: web-deps build/web-tree/build.ninja
	cmake --build --preset web --parallel $(JOBS)

# `make test-web` runs every check of the browser build; each check is a prerequisite of it.
test-web: test-web-parity

test-web-parity: build web
	tests/web/headless-parity

clean:
	rm -rf build
