#!/usr/bin/env bash
# Remakes the README's screenshots with the game's own --screenshot, each from fresh saves, in
# English: the first level three seconds in (540x960 and 1280x720), the home screen (both
# shapes), the bonus stage half-way (balloons up to x8, x5 just caught) and the finish (the blob
# coming down on the podium under X11, both shapes), all played by the autopilot at a fixed
# frame time. The look test writes the blob down to its bubble on each road theme
# (WOB_LOOK_SHOTS). Rerun after a change to the look; the pictures go to docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target wobbleway content_tests
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
xvfb() { LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1400x1400x24" "$@"; }
shoot() {
  xvfb ./build/wobbleway --lang en --window "$2" --fixed-dt 0.016666667 --data-dir "$data/$1" "${@:3}" >/dev/null 2>&1 || true
}
shoot run 540x960 --autoplay --level 1 --frames 180 --screenshot docs/screenshot.png
shoot run-wide 1280x720 --autoplay --level 1 --frames 300 --screenshot docs/run-1280x720.png
shoot home 540x960 --frames 60 --screenshot docs/home.png
shoot home-wide 1280x720 --frames 60 --screenshot docs/home-1280x720.png
shoot bonus 540x960 --autoplay --level 1 --frames 1990 --screenshot docs/bonus-stage.png
shoot finish 540x960 --autoplay --level 1 --frames 2535 --screenshot docs/finish-540x960.png
shoot finish-wide 1280x720 --autoplay --level 1 --frames 2535 --screenshot docs/finish-1280x720.png
WOB_LOOK_SHOTS="$PWD/docs" xvfb ./build/tests/content_tests --gtest_filter='LookTest.EverySkin*' >/dev/null
ls -l docs/*.png
