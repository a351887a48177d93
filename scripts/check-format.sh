#!/usr/bin/env bash
# Checks that the C++ sources follow .clang-format; "check-format.sh --fix" rewrites them in place.
# Every tracked or new C++ file is checked: the whole tree takes about a second.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | sort -u)
[ ${#files[@]} -eq 0 ] && exit 0
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P4 -n50 clang-format -i
  exit 0
fi
bad=$(printf '%s\0' "${files[@]}" | xargs -0 -P4 -n50 clang-format --dry-run 2>&1 | grep -o '^[^:]*:[0-9]*:[0-9]*: warning' | cut -d: -f1 | sort -u || true)
if [ -n "$bad" ]; then
  echo "check-format: these files differ from .clang-format (run scripts/check-format.sh --fix):"
  echo "$bad" | sed 's/^/  /'
  exit 1
fi
