#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# Extra arguments go to ctest, e.g. ./test.sh -L pawn
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
bash scripts/check-format.sh
# -O0: under the sanitizers -O1 doubles the compile time for little gain in test run time.
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="" -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g" \
  -DSKYSTILT_SANITIZE=ON -DSKYSTILT_TESTS=ON -DSKYSTILT_BENCH=OFF >/dev/null
cmake --build build-tests --target skystilt skystilt_tests
# LeakSanitizer is on: a test process that leaks fails its test.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
cd build-tests
ctest --output-on-failure -j "$(nproc)" "$@"
