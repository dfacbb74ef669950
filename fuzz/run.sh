#!/usr/bin/env bash
# Runs each fuzz target of build/fuzz for SECONDS seconds (default 30) on its seed corpus
# (fuzz/corpus/<target>/, which also holds the reproducers of faults found before). Fails on any
# crash, leak, sanitizer report or broken invariant; the input that did it is kept as
# build/fuzz/artifacts/<target>-crash-* (add it to the target's corpus with the fix).
#
#   fuzz/run.sh [SECONDS] [TARGET...]
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(SceneFileFuzz QuickJsonFuzz SettingsStoreFuzz SaveStoreFuzz ReplayFuzz ModelFuzz)

mkdir -p build/fuzz/artifacts
failed=0
for t in "${targets[@]}"; do
  bin=build/fuzz/fuzz/$t
  [[ -x $bin ]] || { echo "fuzz: $bin is not built (make build-fuzz)"; failed=1; continue; }
  # New inputs go to a corpus under build/, never into the committed seeds.
  work=build/fuzz/corpus/$t
  mkdir -p "$work"
  log=build/fuzz/$t.log
  printf '== %s: %s s ... ' "$t" "$seconds"
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "$bin" -max_total_time="$seconds" -max_len=8192 -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="build/fuzz/artifacts/$t-" "$work" "fuzz/corpus/$t" > "$log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$log" | awk '{print "ok,", $2, "runs"}'
  else
    echo "FAILED"
    grep -E -A30 'ERROR|runtime error|SUMMARY|deadly signal' "$log" | head -40
    failed=1
  fi
done
exit $failed
