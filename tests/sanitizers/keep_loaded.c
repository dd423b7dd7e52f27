/* Preloaded into the sanitizer runs (tools/setup/sanitizer-env.sh): libraries are never
 * unloaded, so when LeakSanitizer reports at exit, what the GL driver allocated still has the
 * driver's name on its stack and the suppressions by library name in lsan.supp can match it.
 * Unloaded, those frames read "<unknown module>" and nothing can tell the driver's leaks from
 * anyone's. Keeping a library mapped until exit changes nothing else a test sees. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
