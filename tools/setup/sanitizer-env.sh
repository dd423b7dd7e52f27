# Sourced by the sanitizer runs: what ASan, LSan and UBSan report and what they let pass
# (tests/sanitizers/*.supp, each entry with its reason).
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$here/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$here/tests/sanitizers/ubsan.supp"
# Libraries stay loaded until exit (tests/sanitizers/keep_loaded.c): the GL driver is unloaded
# when the window closes, and its leaks would then be reported from "<unknown module>", which
# no suppression can tell from ours. Kept loaded, they carry the driver's name.
keep_loaded="$(cd "$here" && realpath -m "${SANITIZE_BUILD:-build-sanitize}")/libkeep_loaded.so"
if [ -f "$keep_loaded" ]; then export LD_PRELOAD="$keep_loaded${LD_PRELOAD:+:$LD_PRELOAD}"; fi
