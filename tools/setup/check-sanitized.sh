#!/usr/bin/env bash
# The checking build: clang with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/ (beside build/, which it leaves alone), the test suite run there, then every
# fuzz target for a short budget. Exits non-zero on any failed test, any sanitizer report, or any
# fuzz finding.
#   tools/setup/check-sanitized.sh [full|quick]
#     full   (default) every program and every test; 30 s of fuzzing a target
#     quick  for small machines: the libraries, the game and the fuzz targets, and the suites of
#            what reads outside input (saves and records, the store, content, resources, the
#            object reader), the end-to-end runs but the 61-level climb, and the leak check on a
#            misplaced thread-local block (tests/sanitizers/tls_block_check.c); 15 s a target
#   FUZZ_SECONDS=N sets the fuzzing budget (0: none); JOBS=N the parallel jobs (default: nproc);
#   SANITIZE_BUILD=dir another build folder than build-sanitize.
# Left out of both: LevelCheck, which proves every shipped level winnable and losable on five
# seeds (some 1100 games). That checks content, not code, and the normal suite runs it; under
# the sanitizers it costs more than all the other tests together.
set -euo pipefail
cd "$(dirname "$0")/../.."
set_="${1:-full}"
jobs="${JOBS:-$(nproc)}"
export SANITIZE_BUILD="${SANITIZE_BUILD:-build-sanitize}"
tools/setup/install-deps.sh
if ! command -v clang++ > /dev/null; then
  echo "check-sanitized: clang++ is not installed; skipped"
  exit 0
fi
CC=clang CXX=clang++ cmake -S . -B "$SANITIZE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DWOB_SANITIZE=ON -DWOB_FUZZ=ON -DWOB_BUILD_BENCH=OFF > /dev/null
skip='^LevelCheck\.'
case "$set_" in
  full)
    cmake --build "$SANITIZE_BUILD" -j "$jobs"
    fuzz="${FUZZ_SECONDS:-30}" ;;
  quick)
    targets=(wobbleway wob_keep_loaded progress_tests engine_storage_tests engine_resources_tests
             engine_core_tests content_tests e2e_tests tls_block_check wob_tls_block)
    for f in tests/fuzz/*_fuzz.cpp; do
      name=$(basename "$f" _fuzz.cpp)
      targets+=("${name}_fuzzer" "${name}_replay")
    done
    cmake --build "$SANITIZE_BUILD" -j "$jobs" --target "${targets[@]}"
    # The suites not built are listed as "..._NOT_BUILT" by CTest.
    skip="$skip|_NOT_BUILT\$|^Session\.AFreshPlayerClimbsToSixty"
    fuzz="${FUZZ_SECONDS:-15}" ;;
  *) echo "usage: tools/setup/check-sanitized.sh [full|quick]"; exit 2 ;;
esac
source tools/setup/sanitizer-env.sh
export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$SANITIZE_BUILD" --output-on-failure -j "$jobs" -E "$skip"
tools/setup/fuzz.sh "$fuzz"
