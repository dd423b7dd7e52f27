#pragma once
// Counts every C++ heap allocation of the program that includes it, by replacing the global
// operator new and delete: include it in exactly one source file of a program (a test program
// or a benchmark), then read `heapAllocations` before and after the work being measured.
// `countHeapAllocations` switches the counting off and on (on from the start).
#include <atomic>
#include <cstdlib>
#include <new>

namespace wob {
inline std::atomic<long long> heapAllocations{0};
inline std::atomic<bool> countHeapAllocations{true};
}  // namespace wob

void* operator new(std::size_t size) {
    if (wob::countHeapAllocations.load(std::memory_order_relaxed))
        wob::heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Not inlined, so the compiler does not take the free() below for that of a `new` it saw
// (GCC's -Wmismatched-new-delete): every `new` here is a malloc and every `delete` a free.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
