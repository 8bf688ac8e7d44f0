#!/usr/bin/env bash
# Builds everything and runs every test. Under CI=true the build uses AddressSanitizer and
# UndefinedBehaviorSanitizer, checks that the benchmarks compile, and runs the collector tests
# under ThreadSanitizer. Each test program runs whole in one process, in its own order;
# TOLVANE_TEST_SEED=n runs every program shuffled with that seed (not every program passes
# shuffled yet, so CI keeps the programs' own order).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
start=$(date +%s)
if [ "${CI:-}" = "true" ]; then
  dir=build-ci
  bash tools/build.sh "$dir" -DCMAKE_BUILD_TYPE=Debug -DTOLVANE_SANITIZE=ON -- all bench
else
  dir=build-test
  bash tools/build.sh "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
built=$(date +%s)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if [ -n "${TOLVANE_TEST_SEED:-}" ]; then
  # GoogleTest takes seeds 1-99999; the same seed gives the same order in every program.
  export GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$TOLVANE_TEST_SEED
  echo "test order: shuffled, seed $GTEST_RANDOM_SEED"
fi
ctest --test-dir "$dir" -j"$(nproc)" --output-on-failure --timeout 300
done_at=$(date +%s)
tsan_built=$done_at
if [ "${CI:-}" = "true" ]; then
  # Threads under ThreadSanitizer (the collector, texture loads, run-time sprite loads, audio
  # capture and sync groups, the debugger link, the game file read): only the programs labelled tsan.
  bash tools/build.sh build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_TSAN=ON -- gc_tests texture_group_test \
    sprite_async_tests skeleton_async_tests sound_thread_tests debug_link_tests audio_release_tests debug_audio_tests \
    game_file_read_tests
  tsan_built=$(date +%s)
  TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan -L tsan -j"$(nproc)" --output-on-failure --timeout 300
fi
tsan_at=$(date +%s)
echo "build: $((built - start))s, tests: $((done_at - built))s," \
  "thread-sanitizer build: $((tsan_built - done_at))s, run: $((tsan_at - tsan_built))s, total: $((tsan_at - start))s"
