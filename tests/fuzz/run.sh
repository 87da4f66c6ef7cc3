#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 14 and runs each for a while.
#
#   tests/fuzz/run.sh [--time SECONDS] [--runs N] [--jobs J] [TARGET...]
#
# SECONDS per target (default 60); --runs stops a target after N
# executions instead (whichever comes first when both are given); J targets
# run at once (default: one per core). TARGETs:
# container reader peversion remoteversion bannerflag commandline (default: all).
# First every kept finding (regressions/TARGET) is run once; then the target
# fuzzes from its seeds (seeds/TARGET) and its working corpus in the build
# folder, which grows from run to run. A finding is left in
# BUILD/artifacts/TARGET/ and makes the script end with status 1; the logs
# are in BUILD/fuzz-logs/. Environment: SEALBROOK_FUZZ_BUILD (build folder,
# default build-fuzz).
set -euo pipefail
fuzz_dir=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$fuzz_dir/../.." && pwd)
cd "$root"

all_targets=(container reader peversion remoteversion bannerflag commandline)
seconds=60
runs=""
jobs=$(nproc)
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
for t in "${targets[@]}"; do
  case " ${all_targets[*]} " in *" $t "*) ;; *) echo "unknown target: $t" >&2; exit 2 ;; esac
done

./tools/install-deps.sh

build=${SEALBROOK_FUZZ_BUILD:-build-fuzz}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
cmake -S . -B "$build" -G Ninja \
      -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
      -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
      -DCMAKE_UNITY_BUILD=ON \
      -DSEALBROOK_FUZZ=ON -DSEALBROOK_SANITIZE=ON -DSEALBROOK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")

# Scratch files of the targets go to a memory-backed folder of this run.
work_base=/dev/shm
[ -d "$work_base" ] && [ -w "$work_base" ] || work_base=${TMPDIR:-/tmp}
work=$(mktemp -d "$work_base/sealbrook-fuzz-run-XXXXXX")
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

max_len() {
  case "$1" in
    container|reader) echo 4096 ;;   # header, several 512-byte chunks, the tag
    peversion) echo 8192 ;;
    *) echo 1024 ;;           # past the 512-byte read of the texts
  esac
}

# One target: its kept findings once, then fuzzing. Prints its report and
# leaves its summary line in $reports/$t; status 1 on any finding.
fuzz_one() {
  local t=$1
  local program="$build/tests/fuzz/fuzz_$t"
  local corpus="$build/fuzz-corpus/$t"
  local artifacts="$build/artifacts/$t"
  local log="$build/fuzz-logs/$t.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")" "$work/$t"
  export SEALBROOK_FUZZ_WORK="$work/$t"

  local regressions=("$fuzz_dir/regressions/$t"/*)
  if [ -e "${regressions[0]}" ]; then
    echo "== $t: ${#regressions[@]} kept findings"
    if ! "$program" -runs=1 "${regressions[@]}" >"$log.regressions" 2>&1; then
      tail -n 30 "$log.regressions"
      echo "== $t: a kept finding fails again (log: $log.regressions)"
      echo "$t: kept finding fails" >"$reports/$t"
      return 1
    fi
  fi

  local limit=(-max_total_time="$seconds")
  [ -f "$fuzz_dir/$t.dict" ] && limit+=(-dict="$fuzz_dir/$t.dict")
  [ -n "$runs" ] && limit+=(-runs="$runs")
  echo "== $t: fuzzing (${seconds}s${runs:+, at most $runs runs})"
  local result=ok status=0
  # The reader target's runs are short: a smaller quarantine (use after free
  # is still found within 16 MiB of frees) and no malloc fill keep them from
  # spending most of their time on fresh pages.
  local asan=$ASAN_OPTIONS
  [ "$t" = reader ] && asan="$ASAN_OPTIONS:quarantine_size_mb=16:max_malloc_fill_size=0"
  if ! ASAN_OPTIONS=$asan "$program" "${limit[@]}" -max_len="$(max_len "$t")" -timeout=25 -rss_limit_mb=2048 \
       -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" "$fuzz_dir/seeds/$t" >"$log" 2>&1; then
    result=FINDING
    status=1
    tail -n 40 "$log"
  fi
  local executions speed
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  local line="$t: $result, ${executions:-?} executions (${speed:-?}/s), corpus $(find "$corpus" -type f | wc -l) files"
  echo "== $line"
  echo "$line" >"$reports/$t"
  return $status
}

# The targets run side by side, one per core (--jobs); each one's report is
# printed when it ends.
reports="$work/reports"
mkdir -p "$reports"
status=0
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  (
    if fuzz_one "$t" >"$work/$t.out" 2>&1; then rc=0; else rc=1; fi
    cat "$work/$t.out"
    exit $rc
  ) &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done

echo "== summary"
for t in "${targets[@]}"; do
  printf '   %s\n' "$(cat "$reports/$t" 2>/dev/null || echo "$t: no report")"
done
exit $status
