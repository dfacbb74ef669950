#!/usr/bin/env bash
# Builds the phone page with emscripten's run-time checks: every load and store checked against
# the heap's top (SAFE_HEAP), the stack's bounds on every move of its pointer, the runtime's own
# assertions, and the functions' names kept for stack traces. A fault stops the page with the
# check's message and the WebAssembly stack (scripts/web-checked-post.js) in the page's error list.
# For finding a memory fault that only the browser build has; the page is three times the size
# and slower, and is never shipped.
#
#   scripts/web-checked.sh [page folder]      build/web-checked by default (tree: build/web-checked-tree)
#   SKYFIST_WEB_DIR=build/web-checked make test-web-browser      the browser tests on it
#   SKYFIST_WEB_DIR=build/web-checked node tests/web/soak.mjs    many loads in WebKitGTK
#
# Needs what `make web` needs (Bullet from scripts/web-deps.sh in build/web-deps, or SKYFIST_WEB_DEPS;
# SKYFIST_WEB_EXCEPTIONS=js builds both with exceptions through JavaScript, in a folder of their own).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
page="$(realpath -m "${1:-$root/build/web-checked}")"
tree="${SKYFIST_WEB_CHECKED_TREE:-$root/build/web-checked-tree}"
deps="${SKYFIST_WEB_DEPS:-$root/build/web-deps}"
export NODE_PATH=/usr/share/nodejs   # emscripten's JavaScript tools
cd "$root"
SKYFIST_WEB_DEPS="$deps" "$root/scripts/web-deps.sh"
cmake --preset web -B "$tree" -DSKYFIST_WEB_DIR="$page" -DSKYFIST_WEB_DEPS="$deps" \
  -DSKYFIST_WEB_EXCEPTIONS="${SKYFIST_WEB_EXCEPTIONS:-wasm}" \
  "-DCMAKE_EXE_LINKER_FLAGS=-sSAFE_HEAP=1 -sASSERTIONS=2 -sSTACK_OVERFLOW_CHECK=2 --profiling-funcs --post-js $root/scripts/web-checked-post.js" \
  >/dev/null
cmake --build "$tree" --parallel "${JOBS:-4}"
