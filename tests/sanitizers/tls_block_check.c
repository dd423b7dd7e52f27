/* The leak check at exit survives a library's thread-local block that lies 16 bytes into a page.
 * clang 14's runtime takes such a block for one laid out by an old glibc and reads the two words
 * before it, the allocator's chunk header, as the block's start and size; its tracer then scans
 * from that start and crashes ("Tracer caught signal 11"), failing a program that did nothing
 * wrong. tools/setup/sanitizer-env.sh turns that guess off; run under it this exits 0.
 * The window tests met this by chance, when Mesa's blocks landed there; here it is placed on
 * purpose: small allocations until the allocator's next fresh chunk starts a page, then the
 * first use of the variable, whose block (as small) takes that chunk.
 *   tls_block_check <path of libwob_tls_block.so> */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#define SMALL 12 /* the size of the library's block, so both share one size class */

static void* kept[1 << 16];

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: tls_block_check <library>\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        fprintf(stderr, "tls_block_check: %s\n", dlerror());
        return 2;
    }
    int* (*address)(void) = (int* (*)(void))dlsym(library, "wob_tls_block_address");
    if (!address) {
        fprintf(stderr, "tls_block_check: %s\n", dlerror());
        return 2;
    }
    int placed = 0;
    for (size_t i = 0; i < sizeof kept / sizeof kept[0] && !placed; ++i) {
        kept[i] = malloc(SMALL);
        placed = (uintptr_t)kept[i] % 4096 == 4096 - 16;
    }
    int* block = address();
    if (!placed || (uintptr_t)block % 4096 != 16) {
        fprintf(stderr, "tls_block_check: the thread-local block is at %p, not 16 bytes into a page: "
                        "the allocator changed, and this check no longer tests anything\n", (void*)block);
        return 2;
    }
    block[0] = 1;
    printf("thread-local block at %p; the leak check at exit must not crash on it\n", (void*)block);
    return 0;
}
