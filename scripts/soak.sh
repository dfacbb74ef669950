#!/usr/bin/env bash
# Long-run check: plays LEVELS levels (default 300) with the autoplayer in one headless process and
# reports how its memory and its speed change from level to level.
#
#   scripts/soak.sh [LEVELS] [BINARY]      (make soak builds the release binary first)
#
# After each win panel it samples the process's resident memory. It prints the growth per level
# after level 5 (least-squares slope, and last minus level 5 over the levels between) and the
# wall time of the first ten levels against the last ten. Exit 1 when the slope exceeds
# SOAK_MAX_KB_PER_LEVEL (default 0.5) or the last ten levels take more than SOAK_MAX_SLOWDOWN
# (default 1.10) times the first ten.
set -euo pipefail

levels=${1:-300}
bin=${2:-}
if [[ -z $bin ]]; then
  for b in build/release/app/skyfist build/dev/app/skyfist; do [[ -x $b ]] && { bin=$b; break; }; done
fi
[[ -n $bin && -x $bin ]] || { echo "soak: no skyfist binary (make build-release)" >&2; exit 2; }
(( levels >= 20 )) || { echo "soak: needs at least 20 levels" >&2; exit 2; }

data=$(mktemp -d)
samples=$(mktemp)
trap 'rm -rf "$data" "$samples"' EXIT

start=$(date +%s.%N)
# Line-buffered, so that each event line arrives when it happens.
exec 3< <(exec stdbuf -oL "$bin" --headless --autoplay --levels "$levels" --max-frames 1000000000 --data-dir "$data" 2>/dev/null)
pid=$!
n=0
while IFS= read -r -u 3 line; do
  [[ $line == *"win panel shown"* ]] || continue
  n=$((n + 1))
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  echo "$n $(date +%s.%N) ${rss:-0}" >> "$samples"
done
wait "$pid" || true

awk -v levels="$levels" -v start="$start" -v maxkb="${SOAK_MAX_KB_PER_LEVEL:-0.5}" -v maxslow="${SOAK_MAX_SLOWDOWN:-1.10}" '
  { t[$1] = $2; rss[$1] = $3; n = $1 }
  END {
    if (n < levels) { printf "soak: only %d of %d levels were won\n", n, levels; exit 1 }
    # The last sample can miss the process (it may exit at once): use the levels before it.
    last = rss[n] > 0 ? n : n - 1
    sx = sy = sxx = sxy = m = 0
    for (i = 5; i <= last; i++) { sx += i; sy += rss[i]; sxx += i * i; sxy += i * rss[i]; m++ }
    slope = (m * sxy - sx * sy) / (m * sxx - sx * sx)
    span = (rss[last] - rss[5]) / (last - 5)
    t[0] = start
    first = t[10] - t[0]
    lastTen = t[n] - t[n - 10]
    printf "levels %d; resident memory: level 5 %d KB, level 10 %d KB, level %d %d KB\n", n, rss[5], rss[10], last, rss[last]
    printf "growth per level after level 5: %.3f KB (slope), %.3f KB ((level %d - level 5) / %d)\n", slope, span, last, last - 5
    printf "first ten levels %.2f s, last ten %.2f s (ratio %.3f)\n", first, lastTen, lastTen / first
    bad = 0
    if (slope > maxkb) { printf "soak: memory grows %.3f KB per level (limit %s)\n", slope, maxkb; bad = 1 }
    if (lastTen > first * maxslow) { printf "soak: the last ten levels are slower (limit x%s)\n", maxslow; bad = 1 }
    exit bad
  }' "$samples"
