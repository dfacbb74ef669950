#!/usr/bin/env bash
# Installs the Debian packages Skyfist needs to build, test and play.
# Silent and quick when everything is already there: `make` runs it every time.
# As root it installs what is missing; otherwise it prints the command to run.
set -euo pipefail

# The one list of system packages the project uses. Keep it sorted by purpose.
PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config
  # the second compiler, and the fuzzing runtime of its sanitizers
  clang-14 libclang-rt-14-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # libraries
  nlohmann-json3-dev libbullet-dev libsdl2-dev libcli11-dev libstb-dev
  # the model reader (glTF binary files)
  libtinygltf-dev
  # the inspector in the window (its GL ES 3 and SDL back ends are built from the package's sources)
  libimgui-dev
  # the font the game draws its labels with
  fonts-dejavu-core
  # OpenGL ES through EGL, software rendering when there is no GPU
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  # checks of the installed desktop entry
  desktop-file-utils
  # a virtual display and synthetic clicks for window tests
  xvfb xauth xdotool
  # the browser build: its compiler, apt-get source for the libraries it compiles itself, and
  # fonttools (pyftsubset) to cut the page's font down to the characters the game draws
  emscripten dpkg-dev fonttools
  # the page's icons are drawn as SVG and rendered to the committed PNGs (web/tools/icons.sh)
  librsvg2-bin
  # the browser tests (driven from node, see .ci/run): Debian's chromium, firefox-esr, and
  # WebKitGTK's MiniBrowser through its WebDriver; the last two under the virtual display above
  chromium firefox-esr webkit2gtk-driver
  # the Ogg Vorbis encoder of scripts/make-sounds.sh (authoring only: the build reads the files)
  vorbis-tools
)

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "deps.sh: no dpkg-query here (not Debian?); install these yourself:" >&2
  echo "  ${PACKAGES[*]}" >&2
  exit 0
fi

# One dpkg-query call for all packages; unknown names only produce stderr noise.
installed() {
  dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null |
    awk '$2 == "install" && $3 == "ok" && $4 == "installed" { print $1 }' || true
}

missing_packages() {
  local have
  have=" $(installed | tr '\n' ' ') "
  local p
  for p in "${PACKAGES[@]}"; do
    [[ "$have" == *" $p "* ]] || printf '%s\n' "$p"
  done
}

mapfile -t missing < <(missing_packages)
(( ${#missing[@]} == 0 )) && exit 0

if [[ "$(id -u)" -ne 0 ]]; then
  echo "Skyfist needs these Debian packages, which are not installed: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "sudo apt-get install -y ${missing[*]}"
  exit 1
fi

echo "deps.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -q --no-install-recommends "${missing[@]}"

mapfile -t still < <(missing_packages)
if (( ${#still[@]} > 0 )); then
  echo "deps.sh: still missing after apt-get install: ${still[*]}" >&2
  exit 1
fi
