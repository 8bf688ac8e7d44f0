#!/usr/bin/env bash
# Builds everything and runs every test. Under CI=true the build uses AddressSanitizer and
# UndefinedBehaviorSanitizer and also checks that the benchmarks compile.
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
ctest --test-dir "$dir" -j"$(nproc)" --output-on-failure --timeout 300
done_at=$(date +%s)
echo "build: $((built - start))s, tests: $((done_at - built))s"
