#!/usr/bin/env bash
# Runs the fuzz harnesses (fuzz/*_fuzz.cpp) with clang's libFuzzer for a
# chosen time and prints executions and executions per second per harness.
#
#   tools/fuzz.sh [-t SECONDS] [-r RUNS] [-j JOBS] [-f FORKS] [--fast] [HARNESS...]
#
#   -t SECONDS  time per harness (default 60)
#   -r RUNS     stop a harness after RUNS executions, if its time is not up
#   -j JOBS     harnesses run at once (default 1; each takes one core)
#   -f FORKS    each harness runs in FORKS processes sharing one corpus
#               (libFuzzer's fork mode); executions are counted over all
#   --no-build  run what is built (another run of the script builds it)
#   --fast      no sanitizers: several times the executions per second, for
#               long campaigns; replay the grown corpus under the sanitizers
#               afterwards (build-test/fuzz/NAME_replay DIR)
#   HARNESS     names as in fuzz/NAME_fuzz.cpp (default: all)
#
# GCC is the only compiler that writes the engine's Shift-JIS literals, and
# libFuzzer comes with clang, so the tree is first copied with its literals
# turned into CP932 escapes (tools/sjis_literals.py). Everything lives under
# build-fuzz/ (build-fuzz-fast/ with --fast): the copy (src), the build
# (obj), each harness's growing corpus (corpus/NAME, started from the seeds
# the build writes), its findings (findings/NAME) and a log per run (logs/).
# A finding is fixed together with a copy of it in fuzz/findings/NAME/, which
# the replay test then runs for good.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60 runs=-1 jobs=1 forks=0 fast=0 build=1 names=()
while [ $# -gt 0 ]; do
  case "$1" in
    -t) seconds="$2"; shift 2 ;;
    -r) runs="$2"; shift 2 ;;
    -j) jobs="$2"; shift 2 ;;
    -f) forks="$2"; shift 2 ;;
    --fast) fast=1; shift ;;
    --no-build) build=0; shift ;;
    -h|--help) sed -n '2,26p' "$0"; exit 0 ;;
    *) names+=("$1"); shift ;;
  esac
done

out=build-fuzz
sanitize=ON
if [ "$fast" = 1 ]; then out=build-fuzz-fast sanitize=OFF; fi
mkdir -p "$out"
if [ "$build" = 1 ]; then
  python3 tools/sjis_literals.py . "$out/src"
  CC=clang CXX=clang++ cmake -S "$out/src" -B "$out/obj" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARVI_TESTS=OFF -DTARVI_FUZZ=ON -DTARVI_LIBFUZZER=ON -DTARVI_SANITIZE=$sanitize >/dev/null
fi
targets=(fuzzers)
if [ ${#names[@]} -eq 0 ]; then
  mapfile -t names < "$out/obj/fuzz/harnesses.txt"
else
  targets=()
  for n in "${names[@]}"; do targets+=("${n}_fuzz"); done
fi
if [ "$build" = 1 ]; then
  cmake --build "$out/obj" -j"$(nproc)" --target "${targets[@]}" >/dev/null
fi

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_one() {
  local n="$1" log="$out/logs/$1.log"
  mkdir -p "$out/corpus/$n" "$out/findings/$n" "$out/logs"
  # Boxes the engine shows go to stderr; -close_fd_mask keeps them out of the log.
  local rc=0 started=$SECONDS extra=()
  [ "$forks" -gt 0 ] && extra=(-fork="$forks")
  "$out/obj/fuzz/${n}_fuzz" "${extra[@]}" -max_total_time="$seconds" -runs="$runs" -print_final_stats=1 -timeout=20 -rss_limit_mb=4096 \
    -close_fd_mask=3 -artifact_prefix="$out/findings/$n/" "$out/corpus/$n" "$out/obj/fuzz/corpus/$n" >"$log" 2>&1 || rc=$?
  local executed rate
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  if [ "$forks" -gt 0 ]; then
    # Fork mode prints no final stats: its last status line has the total.
    executed=$(sed -n 's/^#\([0-9]*\): cov.*/\1/p' "$log" | tail -1)
    [ -n "$executed" ] && rate=$((executed / (SECONDS - started > 0 ? SECONDS - started : 1)))
  fi
  local result="ok"
  [ $rc -ne 0 ] && result="FINDING (exit $rc): $(ls "$out/findings/$n" | head -3 | tr '\n' ' ')"
  printf '%-14s %12s executions %8s exec/s %6s s  %s\n' "$n" "${executed:-?}" "${rate:-?}" "$((SECONDS - started))" "$result" | tee -a "$out/stats.txt"
  return $rc
}

failed=0
running=0
for n in "${names[@]}"; do
  run_one "$n" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait -n || failed=$((failed + 1))
    running=$((running - 1))
  fi
done
while [ $running -gt 0 ]; do
  wait -n || failed=$((failed + 1))
  running=$((running - 1))
done
echo "fuzz: $((${#names[@]} - failed)) passed, $failed failed"
[ $failed -eq 0 ]
