#!/usr/bin/env bash
# Builds everything and runs every test; window tests get a virtual display (Xvfb) with
# Mesa's software renderer, sound tests SDL's file-writing audio driver.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/setup/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWOB_WERROR=ON
cmake --build build
# The tree's own rules: every header compiles alone, no include climbs the layers.
tools/check/layers.sh
tools/check/headers.sh
export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure -j "$(nproc)"

# ---- Sanitizers and fuzzing -----------------------------------------------------------------
# The suite again under AddressSanitizer and UndefinedBehaviorSanitizer (clang, in
# build-sanitize/), then every fuzz target briefly; tools/setup/check-sanitized.sh says what each
# set holds. Its build costs about as much CPU as the main one, so machines with fewer than 8
# cores run the quick set. WOB_SANITIZED=full|quick|off chooses by hand.
sanitized="${WOB_SANITIZED:-$([ "$(nproc)" -ge 8 ] && echo full || echo quick)}"
if [ "$sanitized" != off ]; then tools/setup/check-sanitized.sh "$sanitized"; fi
# ---- end of sanitizers and fuzzing ----------------------------------------------------------
