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
constexpr size_t BLOCK_BYTES = 64 * 1024;

struct FreeCell {
    FreeCell* next;
};

// Zero-initialised plain data, so a thread's lists need no set-up call.
struct Lists {
    FreeCell* free[CLASSES];
    char* carve[CLASSES];  // the rest of the block being cut into cells of that size
    size_t left[CLASSES];  // bytes left there
};

WOB_FIXED_TLS thread_local Lists lists;

size_t ClassOf(size_t bytes) { return (bytes + STEP - 1) / STEP - 1; }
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
        lists.carve[k] = static_cast<char*>(::operator new(BLOCK_BYTES));
        lists.left[k] = BLOCK_BYTES;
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
