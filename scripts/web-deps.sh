#!/usr/bin/env bash
# Builds the libraries the browser version links that Debian ships for the desktop only: Bullet's
# LinearMath, BulletCollision and BulletDynamics, compiled with em++ from Debian's own source
# package of the version the desktop build uses, installed into build/web-deps/ (lib/, include/bullet/).
# Quick and silent when that build is already there; `make web` runs it every time.
#
# Needs Debian's emscripten and dpkg-dev (scripts/deps.sh installs both). Fetching the source needs
# a deb-src entry; as root the script adds one for bookworm, mirroring the machine's own deb entries.
#
#   scripts/web-deps.sh            build if missing or out of date
#   scripts/web-deps.sh --force    rebuild
#
# SKYFIST_WEB_EXCEPTIONS (wasm or js, as the CMake option of that name) and SKYFIST_WEB_OPT (the
# optimisation flags) must match the page's build; SKYFIST_WEB_DEPS moves the output folder.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
prefix="${SKYFIST_WEB_DEPS:-$root/build/web-deps}"   # what the web build uses
work="$root/build/web-deps-src"      # source package and build tree, a cache
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"   # emscripten's tools load their node modules from there

say() { echo "web-deps.sh: $*" >&2; }
die() { say "$*"; exit 1; }

case "${SKYFIST_WEB_EXCEPTIONS:-wasm}" in
  wasm) exceptions=-fwasm-exceptions ;;
  js) exceptions=-fexceptions ;;
  *) die "SKYFIST_WEB_EXCEPTIONS is \"$SKYFIST_WEB_EXCEPTIONS\"; it must be wasm or js" ;;
esac
opt="${SKYFIST_WEB_OPT:--Oz -flto}"

# The build flags of the libraries; a change here rebuilds them. Float build, the three libraries
# only (no -ffast-math: the browser must compute the same floats as the desktop).
bullet_cmake_flags=(
  -DCMAKE_BUILD_TYPE=Release
  "-DCMAKE_CXX_FLAGS_RELEASE=$opt -DNDEBUG"
  "-DCMAKE_CXX_FLAGS=$exceptions"
  -DUSE_DOUBLE_PRECISION=OFF
  -DBUILD_SHARED_LIBS=OFF
  -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF
  -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF
  -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_GLUT=OFF
  -DINSTALL_LIBS=OFF
)
bullet_libs=(LinearMath BulletCollision BulletDynamics)

force=0
[[ "${1:-}" == "--force" ]] && force=1

for tool in em++ emcmake cmake ninja; do
  command -v "$tool" >/dev/null 2>&1 || die "$tool is missing; run scripts/deps.sh (it installs emscripten)"
done
command -v dpkg-source >/dev/null 2>&1 || die "dpkg-source is missing; run scripts/deps.sh (it installs dpkg-dev)"

# The source version: the one the desktop links (libbullet-dev), so both builds run the same physics.
version="$(dpkg-query -W -f='${source:Version}' libbullet-dev 2>/dev/null || true)"
[[ -n "$version" ]] || die "libbullet-dev is not installed; run scripts/deps.sh"
upstream="${version#*:}"; upstream="${upstream%-*}"; upstream="${upstream%+*}"   # 3.24+dfsg-2 -> 3.24

stamp="$prefix/bullet.stamp"
want="bullet $version | $(em++ --version | sed -n 1p) | ${bullet_cmake_flags[*]}"
if (( !force )) && [[ -f "$stamp" && "$(cat "$stamp")" == "$want" ]]; then
  ok=1
  for lib in "${bullet_libs[@]}"; do [[ -f "$prefix/lib/lib$lib.a" ]] || ok=0; done
  (( ok )) && exit 0
fi

# ---- the source package -------------------------------------------------------------------------

# Adds deb-src entries that mirror the machine's bookworm deb entries (same mirror, same keys).
add_deb_src() {
  local list=/etc/apt/sources.list.d/skyfist-deb-src.list
  local sources=/etc/apt/sources.list.d/skyfist-deb-src.sources
  local f
  : > "$list.tmp"; : > "$sources.tmp"
  # One-line form: "deb [options] uri suite components".
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$f" && "$f" != "$list" ]] || continue
    sed -n -E 's/^[[:space:]]*deb[[:space:]]+(.*[[:space:]]bookworm[^[:space:]]*[[:space:]].*)$/deb-src \1/p' "$f" >> "$list.tmp"
  done
  # deb822 form: copy each enabled bookworm stanza whose types include deb, as a deb-src stanza.
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" && "$f" != "$sources" ]] || continue
    awk '
      function flush() {
        if (n && types ~ /(^|[ \t])deb([ \t]|$)/ && suites ~ /bookworm/ && enabled !~ /^[ \t]*no/) {
          for (i = 1; i <= n; i++) print lines[i]
          print ""
        }
        n = 0; types = ""; suites = ""; enabled = ""
      }
      /^[ \t]*$/ { flush(); next }
      /^#/ { next }
      {
        line = $0
        if (tolower($0) ~ /^types:/) { types = substr($0, 7); line = "Types: deb-src" }
        else if (tolower($0) ~ /^suites:/) suites = substr($0, 8)
        else if (tolower($0) ~ /^enabled:/) enabled = substr($0, 9)
        lines[++n] = line
      }
      END { flush() }' "$f" >> "$sources.tmp"
  done
  [[ -s "$list.tmp" ]] && mv "$list.tmp" "$list" || rm -f "$list.tmp"
  [[ -s "$sources.tmp" ]] && mv "$sources.tmp" "$sources" || rm -f "$sources.tmp"
  [[ -f "$list" || -f "$sources" ]] || die "no bookworm deb entry in /etc/apt to mirror; add a deb-src entry for bookworm yourself"
  say "added deb-src entries ($(ls "$list" "$sources" 2>/dev/null | tr '\n' ' '))"
  apt-get update -qq
}

srcdir="$work/bullet-${version//[:~]/_}"   # one unpacked tree per package version
if [[ ! -f "$srcdir/CMakeLists.txt" ]]; then
  if ! apt-cache showsrc bullet 2>/dev/null | grep -q '^Package: bullet'; then
    if [[ "$(id -u)" -ne 0 ]]; then
      die "no deb-src entry for bookworm; as root, run this script once (it adds one), or add it yourself"
    fi
    add_deb_src
  fi
  mkdir -p "$work"
  rm -rf "$work/src.tmp"; mkdir -p "$work/src.tmp"
  say "fetching Debian's source package bullet $version"
  # The exact version the desktop links; apt-get source also unpacks and applies Debian's patches.
  (cd "$work/src.tmp" && apt-get source -qq -o APT::Sandbox::User=root --only-source "bullet=$version" >/dev/null) ||
    die "apt-get source bullet=$version failed"
  unpacked="$(find "$work/src.tmp" -mindepth 1 -maxdepth 1 -type d -name 'bullet*' | head -n1)"
  [[ -n "$unpacked" && -f "$unpacked/CMakeLists.txt" ]] || die "the source package did not unpack as expected"
  rm -rf "$srcdir"
  mv "$unpacked" "$srcdir"
  rm -rf "$work/src.tmp"
fi

# ---- the build ----------------------------------------------------------------------------------

say "building Bullet $upstream (${bullet_libs[*]}) with em++"
started=$SECONDS
builddir="$srcdir-build"
rm -rf "$builddir"
log="$srcdir-build.log"
if ! { emcmake cmake -S "$srcdir" -B "$builddir" -G Ninja "${bullet_cmake_flags[@]}" &&
       cmake --build "$builddir" -j"$jobs" --target "${bullet_libs[@]}"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  die "building Bullet failed; the whole log is $log"
fi

rm -rf "$prefix.tmp"
mkdir -p "$prefix.tmp/lib" "$prefix.tmp/include/bullet"
for lib in "${bullet_libs[@]}"; do
  a="$(find "$builddir" -name "lib$lib.a" | head -n1)"
  [[ -n "$a" ]] || die "lib$lib.a was not built"
  cp "$a" "$prefix.tmp/lib/"
done
# Headers as Debian lays them out (include/bullet/...), so sources include them the same way.
(cd "$srcdir/src" && find LinearMath BulletCollision BulletDynamics -name '*.h' -print0 |
  xargs -0 cp --parents -t "$prefix.tmp/include/bullet" &&
  cp btBulletCollisionCommon.h btBulletDynamicsCommon.h "$prefix.tmp/include/bullet/")
echo "$want" > "$prefix.tmp/bullet.stamp"
rm -rf "$prefix"
mv "$prefix.tmp" "$prefix"
say "Bullet built in $(( SECONDS - started )) s into $prefix"
