#!/usr/bin/env bash
# Remakes the README's screenshots with the game's own --screenshot: the first level three
# seconds in, played by the autopilot, and the home screen, both in a 540x960 window with fresh
# saves, in English. Rerun after a change to the look; the pictures go to docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target wobbleway
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
shoot() {
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" ./build/wobbleway --lang en --window 540x960 \
    --fixed-dt 0.016666667 --data-dir "$data/$1" "${@:2}" >/dev/null 2>&1 || true
}
shoot run --autoplay --level 1 --frames 180 --screenshot docs/screenshot.png
shoot home --frames 60 --screenshot docs/home.png
ls -l docs/screenshot.png docs/home.png
