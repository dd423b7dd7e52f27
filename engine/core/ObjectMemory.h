#pragma once
#include <cstddef>

namespace wob::detail {

// Memory for the scene graph's objects, components and life tokens. A level build makes
// thousands of them at once and the next level drops them all, so they come from per-thread free
// lists by size (16-byte steps up to OBJECT_MEMORY_LARGEST bytes, carved from blocks of 4 KB
// growing to 64 KB) instead of the general allocator one by one; larger sizes go to it
// directly. Memory handed back stays on the list of the thread that hands it back, for the
// program's life. The checking build (AddressSanitizer) takes everything from the general
// allocator, so it still watches each one.
constexpr size_t OBJECT_MEMORY_LARGEST = 1024;

void* TakeObjectMemory(size_t bytes);
// `bytes` as given when it was taken.
void GiveObjectMemory(void* p, size_t bytes) noexcept;

}  // namespace wob::detail
