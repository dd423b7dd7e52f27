/* A library with a thread-local variable, as the GL driver's libraries have: opened at run time,
 * its block for each thread is allocated by the dynamic linker on first use (tls_block_check.c). */
__thread int wob_tls_block[3];
int* wob_tls_block_address(void) { return wob_tls_block; }
