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

# ---- The web page ----------------------------------------------------------------------------
# The same game built for the browser (tools/setup/web.sh: the web libraries from Debian's
# sources, built once and kept in ~/.cache/wobbleway-web, then the page), the engine's suites as
# WebAssembly under node, and the page played in headless Chromium (tests/web/README.md).
# WOB_SKIP_WEB=1 leaves the block out, for a quicker native run.
if [ "${WOB_SKIP_WEB:-0}" != 1 ]; then
  web_start=$(date +%s)
  tools/setup/install-deps.sh browser
  WOB_WEB_CMAKE_ARGS="-DWOB_WEB_NODE_TESTS=ON ${WOB_WEB_CMAKE_ARGS:-}" bash tools/setup/web.sh
  ctest --test-dir build-web --output-on-failure -j "$(nproc)"
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    node tests/web/browser_test.mjs --page build-web/page --native build/wobbleway --shots build-web/shots
  echo "The web block took $(($(date +%s) - web_start)) s"
fi
