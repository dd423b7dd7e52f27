#pragma once
// The coroutine vocabulary routines use. Older C++ libraries (libc++ 13, the one the WebAssembly
// toolchain ships) have it only as <experimental/coroutine>; there the same names are brought
// into std so that the routine code reads the same on every build.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
