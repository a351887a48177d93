#!/usr/bin/env bash
# Builds Skystilt (Release) and runs it. Arguments go to the game, e.g. ./play.sh --headless --max-seconds 30
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYSTILT_TESTS=OFF -DSKYSTILT_BENCH=OFF >/dev/null
cmake --build build --target skystilt
exec ./build/skystilt "$@"
