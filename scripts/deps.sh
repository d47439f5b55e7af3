#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the gallery need. Idempotent: packages that are
# already present are not asked for again, so a machine that has them needs no network.
#   --sanitize   also clang and its sanitizer runtimes (the ASan + UBSan build)
#   --format     also clang-format (scripts/format.sh)
# Other arguments are further package names.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libfreetype-dev libfontconfig-dev libpng-dev zlib1g-dev
          fonts-dejavu-core fonts-liberation2 nlohmann-json3-dev libsdl2-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb)
for arg in "$@"; do
  case "$arg" in
    --sanitize) packages+=(clang libclang-rt-dev) ;;
    --format) packages+=(clang-format) ;;
    *) packages+=("$arg") ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
