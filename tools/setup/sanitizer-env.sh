# Sourced by the sanitizer runs: what ASan, LSan and UBSan report and what they let pass
# (tests/sanitizers/*.supp, each entry with its reason).
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# intercept_tls_get_addr=0: clang 14's runtime takes a library's thread-local block that malloc
# happened to place 16 bytes into a page for one laid out by an old glibc, reads the two words
# before it (the allocator's own chunk header) as that block's start and size, and the leak
# check's tracer then scans from that bogus start and dies ("Tracer caught signal 11" at a small
# address) after the test passed. Where the block lands is down to chance, so it struck window
# tests now and then (Mesa's libraries hold thread-locals); tests/sanitizers/tls_block_check.c
# places one there on purpose. The blocks are still scanned without the interceptor: the leak
# check counts what the dynamic linker allocated as reachable and follows the pointers in it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$here/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$here/tests/sanitizers/ubsan.supp"
# Libraries stay loaded until exit (tests/sanitizers/keep_loaded.c): the GL driver is unloaded
# when the window closes, and its leaks would then be reported from "<unknown module>", which
# no suppression can tell from ours. Kept loaded, they carry the driver's name.
keep_loaded="$(cd "$here" && realpath -m "${SANITIZE_BUILD:-build-sanitize}")/libkeep_loaded.so"
if [ -f "$keep_loaded" ]; then export LD_PRELOAD="$keep_loaded${LD_PRELOAD:+:$LD_PRELOAD}"; fi
