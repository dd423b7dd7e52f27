#!/usr/bin/env bash
# The checking build: clang with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/, the whole test suite run there, then every fuzz target for a short budget.
#   tools/setup/check-sanitized.sh            suite, then 25 s of fuzzing per target
#   FUZZ_SECONDS=0 tools/setup/check-sanitized.sh   suite only
# Exits non-zero on any failed test, any sanitizer report, or any fuzz finding.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/setup/install-deps.sh
if ! command -v clang++ > /dev/null; then
  echo "check-sanitized: clang++ is not installed; skipped"
  exit 0
fi
CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DWOB_SANITIZE=ON -DWOB_FUZZ=ON -DWOB_BUILD_BENCH=OFF > /dev/null
cmake --build build-sanitize -j "${JOBS:-$(nproc)}"
source tools/setup/sanitizer-env.sh
export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
tools/setup/fuzz.sh "${FUZZ_SECONDS:-25}"
