#!/usr/bin/env bash
# Measures the difficulty curve: plays every level FROM..TO RUNS times with the human bot, one process per
# level (JOBS at a time), and prints the per-level table of --difficulty-report in level order.
#   scripts/difficulty-table.sh [FROM [TO [RUNS [JOBS [GAME OPTIONS...]]]]]     (defaults 0 40 80 4)
# e.g. scripts/difficulty-table.sh 41 100 40 4 --content /tmp/content-draft
# At 80 runs a fail rate is good to about +-5 points. BIN overrides the game binary (default build/skystilt).
set -euo pipefail
cd "$(dirname "$0")/.."
from=${1:-0} to=${2:-40} runs=${3:-80} jobs=${4:-4}
shift $(($# < 4 ? $# : 4))
bin=${BIN:-build/skystilt}
[[ -x $bin ]] || { echo "no game binary at $bin (build the Release first)" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export bin runs out
seq "$from" "$to" | xargs -P "$jobs" -I{} sh -c \
    '"$bin" --headless "$@" --difficulty-report {} {} "$runs" 2>/dev/null | grep -E "^[0-9]+ " >"$out/{}.txt"' \
    sh "$@"
printf "%-6s %5s %6s %7s %8s  %s\n" level runs fails "fail %" "time s" "common fail spot"
for level in $(seq "$from" "$to"); do
    if [[ -s $out/$level.txt ]]; then cat "$out/$level.txt"; else echo "$level    (no result)"; fi
done
