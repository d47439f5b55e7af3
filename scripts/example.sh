#!/usr/bin/env bash
# Installs UxKit2 into a temporary prefix and uses it as a program of its own would: examples/hello is
# built against the prefix with plain CMake (find_package) and again with the pkg-config file, and
# run headless; every installed header is compiled with the pkg-config file's flags; the installed
# tool renders the gallery it was installed with. With --static the library is built and installed
# static, and the registration test runs against it too.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
kind=shared
flags=()
pkgflags=()
targets=(uxkit2 uxkit2-tool)
if [ "${1:-}" = "--static" ]; then
  build=build-static
  kind=static
  flags+=(-DBUILD_SHARED_LIBS=OFF -DUXKIT2_BENCH=OFF)
  pkgflags+=(--static)
  targets+=(test_library)
fi
bash scripts/deps.sh
cmake -S . -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
if [ "${1:-}" = "--static" ]; then
  "$build/tests/test_library"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
  echo "example: $*" >&2
  exit 1
}

# What a headless run of hello prints: the click handler's line, then the picture written.
expect_hello() {
  local out
  out=$(cd "$work" && "$1" --headless -o "$2")
  [ "$out" = "Click: pgbProgress.Value = 25
wrote $2" ] || fail "$1 printed: $out"
  [ "$(head -c 8 "$work/$2" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$2 is not a PNG"
}

cmake -S examples/hello -B "$work/hello" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/hello"
expect_hello "$work/hello/hello" hello.png

pc=$(find "$prefix" -name uxkit2.pc)
export PKG_CONFIG_PATH="${pc%/*}"
libdir=$(pkg-config --variable=libdir uxkit2)
# shellcheck disable=SC2046
c++ -std=c++20 -o "$work/hello-pc" examples/hello/hello.cpp $(pkg-config "${pkgflags[@]}" --cflags --libs uxkit2) \
  -Wl,-rpath,"$libdir"
cp examples/hello/hello.uxf "$work/"
expect_hello "$work/hello-pc" hello-pc.png

find "$prefix/include/uxkit2" -name "*.h" | sed "s|^$prefix/include/|#include <|; s|$|>|" | sort >"$work/headers.cpp"
# shellcheck disable=SC2046
c++ -std=c++20 -fsyntax-only $(pkg-config --cflags uxkit2) "$work/headers.cpp" || fail "the installed headers do not compile"

(cd "$work" && "$prefix/bin/uxkit2" gallery -o gallery.png) | grep -qx "wrote gallery.png" || fail "the installed tool did not render its gallery"
echo "example: hello, the installed headers and the installed tool work with the $kind library installed"
