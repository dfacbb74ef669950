# Thin front door: the real build lives in CMake (see CMakePresets.json).
#   make play   build and run the game        (ARGS="--level 2" to pass options)
#   make test   build and run the test suite
#   make web    build the browser version into build/web/
#   make test-web   the browser build: same runs as the desktop, then the page in three browsers
#   make serve-web / make audit-web / make bench-web   serve, audit and measure the page
#   make test-asan / make bench / make bench-window / make soak / make fuzz / make clean

SHELL := /bin/bash
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
ARGS  ?=
BENCH_ARGS ?=

.PHONY: all deps play build test test-asan build-asan bench bench-window build-release soak build-fuzz fuzz clean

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

# The window's frame time on every level (540 x 960, a virtual X server); CORES=2 as a 2-core machine.
bench-window: build-release
	scripts/bench-window.sh build/release/app/skyfist $(or $(FRAMES),2400) $(CORES)

# 300 levels in one process: memory growth per level and the last levels' speed.
soak: build-release
	scripts/soak.sh $(or $(LEVELS),300) build/release/app/skyfist

# ---- the browser build (build/web) ---------------------------------------------------------
# Debian's emscripten, with the libraries it lacks compiled by scripts/web-deps.sh into
# build/web-deps. One CMake tree (build/web-tree, preset `web`) makes the page's module, the page
# around it (cmake/web/SkyfistPage.cmake, web/tools/finish.mjs) and the headless runner for node.
# The browser tests run Debian's chromium (playwright-core), firefox-esr (puppeteer-core over
# WebDriver BiDi) and WebKitGTK's MiniBrowser (WebKitWebDriver) from node, the two last under a
# virtual X server; the npm packages are pinned by tests/web/package-lock.json. The audit is
# npm's lighthouse, pinned by web/tools/audit/package-lock.json. Emscripten's tools load their
# node modules from Debian's folder.
WEB_DIR := build/web
WEB_NODE := tests/web/node_modules/.package-lock.json
AUDIT_NODE := web/tools/audit/node_modules/.package-lock.json
# The browsers `make test-web-browser` runs the page in (WEB_BROWSERS="chromium" for one).
WEB_BROWSERS ?= chromium firefox webkit

.PHONY: web web-deps serve-web test-web test-web-parity test-web-browser bench-web audit-web

web web-deps test-web test-web-parity build/web-tree/build.ninja: export NODE_PATH := /usr/share/nodejs

web-deps: deps
	@JOBS=$(JOBS) scripts/web-deps.sh

build/web-tree/build.ninja: | web-deps
	cmake --preset web

web: web-deps build/web-tree/build.ninja
	cmake --build --preset web --parallel $(JOBS)

serve-web:
	@node web/tools/serve.mjs $(WEB_DIR) $(if $(PORT),--port $(PORT))

$(WEB_NODE): tests/web/package.json tests/web/package-lock.json
	cd tests/web && npm ci --no-audit --no-fund

$(AUDIT_NODE): web/tools/audit/package.json web/tools/audit/package-lock.json
	cd web/tools/audit && npm ci --no-audit --no-fund

# `make test-web` runs every check of the browser build; each check is a prerequisite of it: the
# desktop and the WebAssembly build compute the same runs (node), then the page in each browser
# loads, draws, takes taps, wins, keeps progress and plays offline.
test-web: test-web-parity test-web-browser

test-web-parity: build web
	tests/web/headless-parity

test-web-browser: build web $(WEB_NODE)
	cd tests/web && SKYFIST_BROWSERS="$(WEB_BROWSERS)" node --test --test-concurrency=1 .

bench-web: web $(WEB_NODE)
	node bench/web/bench.mjs

# The web audit (mobile profile, simulated slow network and CPU) of the built page in Debian's
# chromium; writes build/audit/*.report.html and .json and prints the scores.
audit-web: web $(AUDIT_NODE)
	node web/tools/audit/audit.mjs $(WEB_DIR) build/audit

clean:
	rm -rf build
