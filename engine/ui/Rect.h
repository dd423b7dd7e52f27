#pragma once
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace wob {

// An axis-aligned rectangle: corner (x, y) with y up, then width and height.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    static Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    float XMin() const { return x; }
    float YMin() const { return y; }
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Point at normalized coordinates inside the rectangle: (0, 0) bottom-left, (1, 1) top-right.
    Vector2 PointAt(Vector2 normalized) const { return {x + width * normalized.x, y + height * normalized.y}; }

    // Edges included, so a click on the border of a button still counts.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool Overlaps(const Rect& o) const {
        return o.XMax() > x && o.x < XMax() && o.YMax() > y && o.y < YMax();
    }
    // Empty (zero size) when they do not meet.
    static Rect Intersect(const Rect& a, const Rect& b) {
        const float x0 = Mathf::Max(a.x, b.x), y0 = Mathf::Max(a.y, b.y);
        const float x1 = Mathf::Min(a.XMax(), b.XMax()), y1 = Mathf::Min(a.YMax(), b.YMax());
        if (x1 <= x0 || y1 <= y0) return {x0, y0, 0.0f, 0.0f};
        return {x0, y0, x1 - x0, y1 - y0};
    }

    bool operator==(const Rect& o) const {
        return Vector2(x, y) == Vector2(o.x, o.y) && Vector2(width, height) == Vector2(o.width, o.height);
    }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

}  // namespace wob
