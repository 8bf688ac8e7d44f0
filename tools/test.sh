#!/usr/bin/env bash
# Builds everything and runs every test. Under CI=true the build uses clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs each benchmark once to its end, and runs the threaded tests
# under ThreadSanitizer. Each test program runs whole in one process (under CI the long ones too,
# not in shards), shuffled: the seed is printed and TOLVANE_TEST_SEED=n replays that order.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
# The CPU time of each phase (user + system, of every process it ran), read from the shell's own
# count of its finished children, so that the run's time on a machine of fewer cores can be told.
cpu_file=$(mktemp)
trap 'rm -f "$cpu_file"' EXIT
cpu_seconds() {
  awk 'NR == 2 { split($1, u, "m"); split($2, s, "m"); printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$cpu_file"
}
times > "$cpu_file"
start_cpu=$(cpu_seconds)
start=$(date +%s)
if [ "${CI:-}" = "true" ]; then
  dir=build-ci
  # The thread-sanitizer tree (below) is configured now, beside this build's own configure: each
  # takes some 12 s of one core, which would leave the other idle.
  tsan_options=(-DCMAKE_BUILD_TYPE=Debug -DTOLVANE_TSAN=ON -DTOLVANE_SANITIZE_OPTIMIZATION=-O0)
  cmake -S . -B build-tsan -G Ninja "${tsan_options[@]}" >/dev/null &
  tsan_configure=$!
  # clang compiles the test programs at -O0 about twice as fast as gcc; the other builds stay on
  # the default compiler, so gcc is still built in CI.
  CC=clang CXX=clang++ bash tools/build.sh "$dir" -DCMAKE_BUILD_TYPE=Debug -DTOLVANE_SANITIZE=ON \
    -DTOLVANE_TEST_SHARDS=OFF -DTOLVANE_BENCH_RUN=ON -- all bench
else
  dir=build-test
  # Line tables only, as in CI's build, compressed by the linker: with full debug information in
  # every test program the build folder took some 21 GB; this way it takes 5.3.
  bash tools/build.sh "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_DEBUG_LEVEL=-g1 -DTOLVANE_COMPRESS_DEBUG=ON
fi
built=$(date +%s)
times > "$cpu_file"
built_cpu=$(cpu_seconds)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# GoogleTest takes seeds 1-99999; the same seed gives the same order in every program. Each run
# (CI's too) takes a new seed, so every run tries another order of every program.
default_seed=$(( $(od -An -N4 -tu4 /dev/urandom) % 99999 + 1 ))
seed=${TOLVANE_TEST_SEED:-$default_seed}
export GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$seed
echo "test order: shuffled, seed $seed (TOLVANE_TEST_SEED=$seed bash tools/test.sh replays it)"
# A failure does not stop the run: the thread-sanitizer phase still runs and the split is printed.
status=0
ctest --test-dir "$dir" -LE bench -j"$(nproc)" --output-on-failure --timeout 300 || status=1
done_at=$(date +%s)
times > "$cpu_file"
done_cpu=$(cpu_seconds)
benched=$done_at
benched_cpu=$done_cpu
tsan_built=$done_at
tsan_built_cpu=$done_cpu
if [ "${CI:-}" = "true" ]; then
  # Every benchmark once to its end (its set-up checked under the sanitizers, no timing kept).
  # The two frame-pacing benchmarks (shell_bench, run_bench) sleep most of their 30 and 20 s and
  # are started first: two more slots than cores keep the cores busy with the others meanwhile.
  ctest --test-dir "$dir" -L bench -j"$(( $(nproc) + 2 ))" --output-on-failure --timeout 300 || status=1
  benched=$(date +%s)
  times > "$cpu_file"
  benched_cpu=$(cpu_seconds)
  # Threads under ThreadSanitizer (the collector, texture loads, run-time sprite loads, audio
  # capture and sync groups, the debugger link, the game file read, the video decoder): only the programs labelled tsan,
  # with the sanitizer builds' line tables (TOLVANE_SANITIZE_DEBUG) and the engine unoptimised: its
  # compile is most of this phase, and at -O0 the phase takes an eighth less on two cores.
  wait "$tsan_configure"
  cmake --build build-tsan --target tsan_tests
  tsan_built=$(date +%s)
  times > "$cpu_file"
  tsan_built_cpu=$(cpu_seconds)
  TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan -L tsan -j"$(nproc)" --output-on-failure --timeout 300 \
    || status=1
fi
tsan_at=$(date +%s)
times > "$cpu_file"
tsan_cpu=$(cpu_seconds)
echo "test order: shuffled, seed $seed"
echo "build: $((built - start))s, tests: $((done_at - built))s, benchmarks: $((benched - done_at))s," \
  "thread-sanitizer build: $((tsan_built - benched))s, run: $((tsan_at - tsan_built))s, total: $((tsan_at - start))s"
echo "CPU: build $((built_cpu - start_cpu))s, tests $((done_cpu - built_cpu))s, benchmarks $((benched_cpu - done_cpu))s," \
  "thread-sanitizer build $((tsan_built_cpu - benched_cpu))s, run $((tsan_cpu - tsan_built_cpu))s," \
  "total $((tsan_cpu - start_cpu))s (at least $(((tsan_cpu - start_cpu + 1) / 2))s on 2 cores)"
exit $status
