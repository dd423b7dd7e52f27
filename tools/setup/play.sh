#!/usr/bin/env bash
# Builds the game and starts it in a window (pass --headless and other flags through).
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/setup/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target wobbleway
exec ./build/wobbleway "$@"
