#pragma once

namespace wob {

// Where a text sits in its rectangle: upper/middle/lower row × left/center/right column.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0 left, 1 center, 2 right.
inline int TextAnchorColumn(TextAnchor a) { return static_cast<int>(a) % 3; }
// 0 upper, 1 middle, 2 lower.
inline int TextAnchorRow(TextAnchor a) { return static_cast<int>(a) / 3; }

}  // namespace wob
