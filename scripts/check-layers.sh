#!/usr/bin/env bash
# Checks that every folder of the platform includes only itself and the layers below it, so that no
# loop between the layers can creep back in. Run by the test suite; usable by hand:
#   scripts/check-layers.sh [platform-folder]     (default: the platform folder of this checkout)
#   scripts/check-layers.sh --self-test           (plants an upward include and expects it reported)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

# What each folder may include besides itself. The user layer may use the Backend interface (what the
# window system asks of the machine) but none of the backends, which are built on it. startup joins
# the layers together and so sees them all.
allowed_for() {
  case "$1" in
    core) echo "" ;;
    gdi) echo "core" ;;
    text) echo "core gdi" ;;
    user) echo "core gdi text backend/Backend.h" ;;
    comctl) echo "core gdi text user" ;;
    services) echo "core gdi text user" ;;
    backend) echo "core gdi text user services" ;;
    host) echo "core gdi text user comctl services" ;;
    startup) echo "core gdi text user comctl services backend host" ;;
    *) return 1 ;;
  esac
}

check() {
  local root="$1" failures=0 folder dir allowed file line target top ok a
  for dir in "$root"/*/; do
    folder="$(basename "$dir")"
    if ! allowed="$(allowed_for "$folder")"; then
      echo "$folder/: a platform folder without a place among the layers (add it to $0)"
      failures=$((failures + 1))
      continue
    fi
    while IFS= read -r line; do
      file="${line%%:*}"
      [[ "${line#*:}" =~ \"([^\"]+)\" ]] && target="${BASH_REMATCH[1]}"
      target="${target#uxkit2/}"
      top="${target%%/*}"
      [ "$top" = "$folder" ] && continue
      ok=0
      for a in $allowed; do
        if [ "$a" = "$top" ] || [ "$a" = "$target" ]; then ok=1; fi
      done
      if [ $ok -eq 0 ]; then
        echo "${file#"$root"/} includes \"$target\": $folder may include only itself and: ${allowed:-nothing}"
        failures=$((failures + 1))
      fi
    done < <(grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -r "$dir" --include='*.h' --include='*.cpp' || true)
  done
  if [ $failures -gt 0 ]; then
    echo "$failures include(s) against the layering"
    return 1
  fi
  echo "platform layering: every include points down"
}

if [ "${1:-}" = "--self-test" ]; then
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch/gdi" "$scratch/user" "$scratch/text"
  printf '#include "uxkit2/core/Types.h"\n#include "uxkit2/text/Font.h"\n' >"$scratch/gdi/Upward.cpp"
  printf '#include "uxkit2/backend/Backend.h"\n#include "uxkit2/backend/HeadlessBackend.h"\n' >"$scratch/user/Machine.cpp"
  printf '#include "uxkit2/gdi/Gdi.h"\n' >"$scratch/text/Fine.h"
  if report="$(check "$scratch")"; then
    echo "self-test: upward includes were not reported"
    exit 1
  fi
  expected=('gdi/Upward.cpp includes "text/Font.h"' 'user/Machine.cpp includes "backend/HeadlessBackend.h"'
            '2 include(s) against the layering')
  for e in "${expected[@]}"; do
    grep -qF "$e" <<<"$report" || { echo "self-test: missing \"$e\" in:"; echo "$report"; exit 1; }
  done
  echo "self-test: the check reports upward includes"
  exit 0
fi

check "${1:-$here/../platform}"
