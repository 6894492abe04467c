#!/usr/bin/env bash
# A build folder configured for a checkout that has since been copied or moved loses its CMake
# cache (so cmake configures it afresh); one configured for this checkout keeps it.
set -euo pipefail
script="$1/scripts/fresh-build-folder"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/checkout" "$tmp/old-place" "$tmp/build/CMakeFiles"

printf 'CMAKE_HOME_DIRECTORY:INTERNAL=%s\n' "$tmp/old-place" >"$tmp/build/CMakeCache.txt"
"$script" "$tmp/checkout" "$tmp/build" 2>/dev/null
if [ -e "$tmp/build/CMakeCache.txt" ] || [ -e "$tmp/build/CMakeFiles" ]; then
  echo "FAIL: the cache of another checkout was kept" >&2; exit 1
fi

mkdir -p "$tmp/build/CMakeFiles"
printf 'CMAKE_HOME_DIRECTORY:INTERNAL=%s\n' "$tmp/checkout" >"$tmp/build/CMakeCache.txt"
"$script" "$tmp/checkout/." "$tmp/build"
if [ ! -e "$tmp/build/CMakeCache.txt" ]; then
  echo "FAIL: the cache of this checkout was removed" >&2; exit 1
fi

rm -rf "$tmp/old-place"
printf 'CMAKE_HOME_DIRECTORY:INTERNAL=%s\n' "$tmp/old-place" >"$tmp/build/CMakeCache.txt"
"$script" "$tmp/checkout" "$tmp/build" 2>/dev/null
if [ -e "$tmp/build/CMakeCache.txt" ]; then
  echo "FAIL: the cache of a checkout that is gone was kept" >&2; exit 1
fi
echo "PASS"
