#!/usr/bin/env bash
# Makes assets/sounds/*.ogg again from scripts/sounds/synth.cpp: builds the generator, runs it
# into a scratch folder and encodes each sound as Ogg Vorbis. An authoring step, run by hand
# after changing a sound; the build and CI only read the committed files. Needs a C++ compiler
# and oggenc (vorbis-tools). assets/sounds/hit.wav is the hands' own sound and is left alone.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/assets/sounds"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

c++ -std=c++20 -O2 -o "$work/synth" "$root/scripts/sounds/synth.cpp"
"$work/synth" "$work"

for wav in "$work"/*.wav; do
  name="$(basename "$wav" .wav)"
  # Music is long and soft: the lowest quality keeps the loops small; effects get a little more.
  case "$name" in
    music_*) quality=-1 ;;
    *) quality=0 ;;
  esac
  oggenc --quiet -q "$quality" --serial 1 -o "$out/$name.ogg" "$wav"
done

du -cb "$out"/*.ogg | tail -1 | awk '{ printf "assets/sounds/*.ogg: %d bytes\n", $1 }'
