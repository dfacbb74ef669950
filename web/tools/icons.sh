#!/usr/bin/env bash
# Renders the page's icons from the hand-drawn SVGs in web/icons/ with Debian's rsvg-convert
# (librsvg2-bin). The PNGs are committed, so a build needs no SVG renderer; run this after
# changing an SVG:  web/tools/icons.sh
#
#   icon-192.png, icon-512.png         the regular icon (rounded corners) for the manifest
#   icon-maskable-192/512.png          the launcher's own mask cuts these (picture in the safe circle)
#   apple-touch-icon.png (180)         iPhone home screens, which round the corners themselves
#   favicon-32.png, favicon-48.png     the browser's tab
set -euo pipefail
dir="$(cd "$(dirname "$0")/../icons" && pwd)"
command -v rsvg-convert >/dev/null || { echo "icons.sh: rsvg-convert is missing (Debian's librsvg2-bin)" >&2; exit 1; }
cd "$dir"
render() { rsvg-convert --width "$2" --height "$2" "$1" --output "$3"; }
render any.svg 512 icon-512.png
render any.svg 192 icon-192.png
render any.svg 48 favicon-48.png
render any.svg 32 favicon-32.png
render maskable.svg 512 icon-maskable-512.png
render maskable.svg 192 icon-maskable-192.png
render maskable.svg 180 apple-touch-icon.png
ls -l "$dir"/*.png
