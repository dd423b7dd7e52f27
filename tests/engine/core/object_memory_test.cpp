// The objects' memory: cells of every size, taken by the thousand as a level build does, across
// their size classes' blocks, stay apart and aligned, and so do they when the memory handed back
// serves the next build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/ObjectMemory.h"

namespace wob::test {
namespace {

struct Cell {
    unsigned char* at;
    size_t bytes;
    unsigned char tag;
};

// Enough cells of a size to run past its class's first block (64 KB).
size_t CountFor(size_t bytes) { return 96 * 1024 / ((bytes + 15) / 16 * 16); }

// Cells of each size in turn (so the classes' blocks interleave), each filled with its own tag.
std::vector<Cell> TakeMany(const std::vector<size_t>& sizes) {
    std::vector<Cell> cells;
    for (size_t i = 0; i < CountFor(1); ++i)
        for (size_t bytes : sizes) {
            if (i >= CountFor(bytes)) continue;
            auto* at = static_cast<unsigned char*>(detail::TakeObjectMemory(bytes));
            const auto tag = static_cast<unsigned char>(cells.size() * 31 + 7);
            std::memset(at, tag, bytes);
            cells.push_back({at, bytes, tag});
        }
    return cells;
}

void ExpectApartAndIntact(std::vector<Cell> cells) {
    for (const Cell& c : cells) {
        ASSERT_EQ(reinterpret_cast<uintptr_t>(c.at) % alignof(std::max_align_t), 0u) << c.bytes << " bytes";
        for (size_t b = 0; b < c.bytes; ++b) ASSERT_EQ(c.at[b], c.tag) << "a cell of " << c.bytes << " bytes was written over";
    }
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.at < b.at; });
    for (size_t i = 1; i < cells.size(); ++i)
        ASSERT_GE(cells[i].at, cells[i - 1].at + cells[i - 1].bytes) << "cells overlap";
}

TEST(ObjectMemory, CellsOfEverySizeStayApartAcrossBlocks) {
    // 16-byte steps at their edges, the largest size, and one above it (the general allocator).
    const std::vector<size_t> sizes = {1, 16, 17, 32, 100, 240, 288, 1000, 1024, 1025};
    std::vector<Cell> first = TakeMany(sizes);
    ExpectApartAndIntact(first);

    // Half handed back, the next build's cells mix reused ones with new ones.
    std::vector<Cell> kept;
    for (size_t i = 0; i < first.size(); ++i) {
        if (i % 2 == 0)
            detail::GiveObjectMemory(first[i].at, first[i].bytes);
        else
            kept.push_back(first[i]);
    }
    std::vector<Cell> second = TakeMany(sizes);
    std::vector<Cell> all = kept;
    all.insert(all.end(), second.begin(), second.end());
    ExpectApartAndIntact(all);
    for (const Cell& c : all) detail::GiveObjectMemory(c.at, c.bytes);
}

}  // namespace
}  // namespace wob::test
