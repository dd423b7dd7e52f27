#pragma once

// The engine's library is linked with the program, never opened later, so its thread values can
// sit in the thread's static block at a fixed place from the thread pointer: read directly,
// without asking the loader where they are on each use. Not on the web build, which has no ELF.
#if defined(__ELF__) && !defined(__EMSCRIPTEN__)
#define WOB_FIXED_TLS [[gnu::tls_model("initial-exec")]]
#else
#define WOB_FIXED_TLS
#endif
