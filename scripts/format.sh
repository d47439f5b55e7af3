#!/usr/bin/env bash
# Puts every C++ source file of the repository into the house format (.clang-format), or with --check
# only reports the files that are not in it and fails. CI runs the check; run it the same way locally.
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac
bash scripts/deps.sh --format
# The repository's files, new ones not yet added included; files deleted but not yet committed are left out.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' |
                       sort -u | while IFS= read -r f; do [ -f "$f" ] && echo "$f"; done)
else
  mapfile -t files < <(find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
fi
if [ $check -eq 1 ]; then
  clang-format --dry-run --Werror "${files[@]}"
  echo "format: ${#files[@]} files in the house format"
else
  clang-format -i "${files[@]}"
fi
