#include "engine/core/ObjectMemory.h"

#include "engine/core/FixedTls.h"

#include <new>

namespace wob::detail {
namespace {

#if defined(__SANITIZE_ADDRESS__)
#define WOB_OBJECT_MEMORY_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WOB_OBJECT_MEMORY_FROM_HEAP 1
#endif
#endif


#if !defined(WOB_OBJECT_MEMORY_FROM_HEAP)
constexpr size_t STEP = 16;
constexpr size_t CLASSES = OBJECT_MEMORY_LARGEST / STEP;
// A size class's blocks start small and double up to the largest: most classes hold a few
// dozen objects in a level (a 64 KB block each would be mostly empty), while the few that hold
// thousands (objects, transforms, life tokens) soon reach full-size blocks.
constexpr size_t FIRST_BLOCK_BYTES = 4 * 1024;
constexpr size_t LARGEST_BLOCK_BYTES = 64 * 1024;
static_assert(FIRST_BLOCK_BYTES >= OBJECT_MEMORY_LARGEST);

struct FreeCell {
    FreeCell* next;
};

// Zero-initialised plain data, so a thread's lists need no set-up call.
struct Lists {
    FreeCell* free[CLASSES];
    char* carve[CLASSES];  // the rest of the block being cut into cells of that size
    size_t left[CLASSES];  // bytes left there
    size_t blocks[CLASSES];  // blocks taken so far
};

WOB_FIXED_TLS thread_local Lists lists;

size_t ClassOf(size_t bytes) { return (bytes + STEP - 1) / STEP - 1; }
size_t BlockBytes(size_t taken) {
    size_t bytes = FIRST_BLOCK_BYTES;
    for (; taken > 0 && bytes < LARGEST_BLOCK_BYTES; --taken) bytes *= 2;
    return bytes;
}
#endif

}  // namespace

void* TakeObjectMemory(size_t bytes) {
#if defined(WOB_OBJECT_MEMORY_FROM_HEAP)
    return ::operator new(bytes);
#else
    if (bytes == 0 || bytes > OBJECT_MEMORY_LARGEST) return ::operator new(bytes);
    const size_t k = ClassOf(bytes);
    if (FreeCell* cell = lists.free[k]) {
        lists.free[k] = cell->next;
        return cell;
    }
    const size_t cellBytes = (k + 1) * STEP;
    if (lists.left[k] < cellBytes) {
        const size_t blockBytes = BlockBytes(lists.blocks[k]++);
        lists.carve[k] = static_cast<char*>(::operator new(blockBytes));
        lists.left[k] = blockBytes;
    }
    void* p = lists.carve[k];
    lists.carve[k] += cellBytes;
    lists.left[k] -= cellBytes;
    return p;
#endif
}

void GiveObjectMemory(void* p, size_t bytes) noexcept {
    if (!p) return;
#if defined(WOB_OBJECT_MEMORY_FROM_HEAP)
    (void)bytes;
    ::operator delete(p);
#else
    if (bytes == 0 || bytes > OBJECT_MEMORY_LARGEST) return ::operator delete(p);
    auto* cell = static_cast<FreeCell*>(p);
    const size_t k = ClassOf(bytes);
    cell->next = lists.free[k];
    lists.free[k] = cell;
#endif
}

}  // namespace wob::detail
