#!/usr/bin/env bash
# Compiles every header of the tree on its own with clang (-fsyntax-only), so no header leans
# on what its includer happened to include first. Skipped, with a line saying so, without clang.
set -euo pipefail
cd "$(dirname "$0")/../.."
CXX="${CLANGXX:-clang++}"
if ! command -v "$CXX" >/dev/null; then
  echo "headers: $CXX not found, skipped"
  exit 0
fi
FLAGS=(-std=c++20 -fsyntax-only -Wall -Wextra -Werror -Wno-unused-function -I. -Itests
       -DWOB_SOURCE_DIR=\"\" -DWOB_BINARY_DIR=\"\" -DWOB_CONTENT_DIR=\"\"
       $(pkg-config --cflags sdl2 SDL2_mixer SDL2_ttf epoxy 2>/dev/null)
       $(pkg-config --cflags imgui 2>/dev/null || true))
export CXX
export FLAGS_LINE="${FLAGS[*]}"
# One compiler per header, spread over the cores; each prints its own errors.
git ls-files '*.h' | xargs -P "$(nproc)" -I{} sh -c \
  'printf "#include \"%s\"\n" "$1" | $CXX $FLAGS_LINE -x c++ - -o /dev/null 2>&1 | sed "s|^|$1: |" ; exit "${PIPESTATUS:-0}"' _ {} \
  > /tmp/wob-headers.$$ || true
count=$(git ls-files '*.h' | wc -l)
if [ -s /tmp/wob-headers.$$ ]; then
  cat /tmp/wob-headers.$$
  rm -f /tmp/wob-headers.$$
  echo "headers: some of the $count headers do not compile on their own"
  exit 1
fi
rm -f /tmp/wob-headers.$$
echo "headers: all $count headers compile on their own"
