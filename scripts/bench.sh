#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them. Arguments go to Google Benchmark,
# e.g. scripts/bench.sh --benchmark_filter=Physics
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYSTILT_TESTS=OFF -DSKYSTILT_BENCH=ON >/dev/null
cmake --build build-bench --target skystilt_bench
exec ./build-bench/skystilt_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
