#!/usr/bin/env bash
# The desktop window's frame time on every level: `skyfist --bench-frames` with the careful
# autoplayer, so a level's whole course is measured (crowds, punches, smoke, the finish and the win
# panel), at 540 x 960 under a virtual X server of its own.
#
#   scripts/bench-window.sh SKYFIST [FRAMES] [CORES]
#
# CORES (default: all) narrows the run to that many cores, the X server included, the way a
# machine of that size would run it. As root with a cgroup-v1 cpuset hierarchy the cores become an
# exclusive cpuset with its own scheduling domain: the kernel then balances the rasteriser's threads
# across them as on a real small machine. Without it the run is pinned with `taskset` and Mesa's
# software rasteriser is told the thread count; on a large machine the kernel then now and then
# queues two rasteriser threads on one core while the other idles, and such frames take twice as
# long: read that run's p99 as an upper bound.
set -euo pipefail

game=${1:?usage: scripts/bench-window.sh SKYFIST [FRAMES] [CORES]}
frames=${2:-2400}
cores=${3:-}
[[ -x $game ]] || { echo "bench-window: '$game' is not a program" >&2; exit 2; }
[[ $frames =~ ^[0-9]+$ && $frames -gt 0 ]] || { echo "bench-window: FRAMES '$frames' is not a positive number" >&2; exit 2; }
if [[ -n $cores ]]; then
  [[ $cores =~ ^[0-9]+$ && $cores -ge 1 && $cores -le $(nproc --all) ]] ||
    { echo "bench-window: CORES '$cores' is not between 1 and $(nproc --all)" >&2; exit 2; }
fi

cpuset_root=/sys/fs/cgroup/cpuset
cpuset=""
xvfb_pid=""
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  if [[ -n $cpuset ]]; then
    # Everything goes back to the whole machine, then the two sets are removed.
    for t in $(cat "$cpuset_root/others/tasks" 2>/dev/null); do echo "$t" >"$cpuset_root/tasks" 2>/dev/null || true; done
    for t in $(cat "$cpuset/tasks" 2>/dev/null); do echo "$t" >"$cpuset_root/tasks" 2>/dev/null || true; done
    echo 1 >"$cpuset_root/cpuset.sched_load_balance"
    rmdir "$cpuset" "$cpuset_root/others" 2>/dev/null || true
  fi
}
trap cleanup EXIT

# `run CMD...` runs a command on the measured cores.
run() { "$@"; }
if [[ -n $cores ]]; then
  last=$((cores - 1))
  total=$(nproc --all)
  if [[ $EUID -eq 0 && -f $cpuset_root/cpuset.cpus && ! -e $cpuset_root/skyfist-bench && $cores -lt $total ]]; then
    cpuset=$cpuset_root/skyfist-bench
    mkdir "$cpuset" "$cpuset_root/others"
    mems=$(cat "$cpuset_root/cpuset.mems")
    echo "0-$last" >"$cpuset/cpuset.cpus" && echo "$mems" >"$cpuset/cpuset.mems"
    echo "$cores-$((total - 1))" >"$cpuset_root/others/cpuset.cpus" && echo "$mems" >"$cpuset_root/others/cpuset.mems"
    echo 1 >"$cpuset/cpuset.cpu_exclusive" && echo 1 >"$cpuset_root/others/cpuset.cpu_exclusive"
    # What can move moves off the measured cores (the kernel's own threads stay).
    for t in $(cat "$cpuset_root/tasks"); do echo "$t" >"$cpuset_root/others/tasks" 2>/dev/null || true; done
    echo 0 >"$cpuset_root/cpuset.sched_load_balance"
    run() { bash -c 'echo $$ >"$1/tasks" && shift && exec "$@"' run "$cpuset" "$@"; }
    echo "bench-window: on cores 0-$last, an exclusive cpuset"
  else
    export LP_NUM_THREADS=$cores
    run() { taskset -c "0-$last" "$@"; }
    echo "bench-window: on cores 0-$last with taskset (an exclusive cpuset needs root and cgroup-v1 cpusets)"
  fi
fi

display=:$((90 + RANDOM % 900))
run Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

printf '%-6s %12s %10s %10s %12s\n' level median p99 worst "draw calls"
for scene in 0 1 2 3 4; do
  out=$(DISPLAY=$display run "$game" --level "$scene" --bench-frames "$frames" --autoplay=careful 2>&1) ||
    { echo "$out" >&2; exit 1; }
  times=$(grep -o 'median [0-9.]* ms, p99 [0-9.]* ms, worst [0-9.]* ms' <<<"$out" | tr -d ',') ||
    { echo "$out" >&2; exit 1; }
  calls=$(grep -o 'draw calls per frame: median [0-9]*, most [0-9]*' <<<"$out" | grep -o '[0-9]*$')
  read -r _ median _ _ p99 _ _ worst _ <<<"$times"
  printf '%-6s %9s ms %7s ms %7s ms %12s\n' $((scene + 1)) "$median" "$p99" "$worst" "$calls"
done
