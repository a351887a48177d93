#!/usr/bin/env bash
# Builds the libFuzzer programs of tools/fuzz with clang (AddressSanitizer + UBSan) and runs every target
# for SECONDS seconds (default 60), starting from the kept corpus and the past crash inputs.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# New inputs go to build-fuzz/corpus/<target>; a crash is written to build-fuzz/artifacts/<target>/. Once
# its fault is fixed, copy the crash input to tools/fuzz/crashes/<target>/ so the replay test keeps it fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
bash scripts/install-deps.sh fuzz
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS="" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DSKYSTILT_FUZZ=ON -DSKYSTILT_TESTS=OFF -DSKYSTILT_BENCH=OFF \
  >/dev/null
cmake --build build-fuzz --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-3}"

# Target name -> program (targets are registered by name in tools/fuzz/targets/<Program>Fuzz.cpp).
declare -A PROGRAM=(
  [SaveData]=SaveFiles [Settings]=SaveFiles [Preferences]=PlatformRecords [PlatformSettings]=PlatformRecords
  [InputScript]=InputScript [ConfigDocument]=ConfigDocument [Catalogue]=Content [ContentDocument]=Content
  [Mesh]=Content [ProjectSettings]=Content
)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(SaveData Settings Preferences PlatformSettings InputScript ConfigDocument
  Catalogue ContentDocument Mesh ProjectSettings); fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
failed=()
for t in "${targets[@]}"; do
  program="build-fuzz/skystilt_fuzz_${PROGRAM[$t]:?unknown target $t}"
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/artifacts/$t"
  seeds=("tools/fuzz/corpus/$t")
  [ -d "tools/fuzz/crashes/$t" ] && seeds+=("tools/fuzz/crashes/$t")
  echo "== $t: ${seconds}s"
  if ! SKYSTILT_FUZZ_TARGET="$t" "$program" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
      -artifact_prefix="build-fuzz/artifacts/$t/" "build-fuzz/corpus/$t" "${seeds[@]}" 2>"build-fuzz/$t.log"; then
    failed+=("$t")
    tail -n 40 "build-fuzz/$t.log"
  else
    grep -E "^(Done|#[0-9]+ +DONE)" "build-fuzz/$t.log" | tail -n 1 || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: faults found in ${failed[*]} (inputs in build-fuzz/artifacts/)"
  exit 1
fi
echo "fuzz: no faults in ${targets[*]}"
