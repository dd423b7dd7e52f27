#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace wob {

WOB_REGISTER(Image);

void Image::Serialize(Archive& ar) {
    ar.Field("sprite", sprite);
    SerializeGraphic(ar);
    // "type" names the component in content entries, so the image kind has its own key.
    ar.Field("imageType", type);
    ar.Field("fillMethod", fillMethod);
    ar.Field("fillOrigin", fillOrigin);
    ar.Field("fillAmount", fillAmount);
    ar.Field("fillClockwise", fillClockwise);
    ar.Field("preserveAspect", preserveAspect);
    ar.Field("sliceBorder", sliceBorder);
}

float Image::EffectiveFill() const {
    if (std::isnan(fillAmount)) return 0.0f;
    return Mathf::Clamp01(fillAmount);
}

namespace {

// The sprite's picture shrunk to its own aspect inside `r`, the spare room shared by the pivot.
Rect PreserveAspect(Rect r, float spriteAspect, Vector2 pivot) {
    if (r.width <= 0.0f || r.height <= 0.0f || spriteAspect <= 0.0f) return r;
    const float rectAspect = r.width / r.height;
    if (rectAspect > spriteAspect) {
        const float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        const float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

// Where a ray from the centre of the unit square at `degrees` leaves the square.
Vector2 SquareEdgePoint(float degrees) {
    const float rad = degrees * Mathf::Deg2Rad;
    const Vector2 d{std::cos(rad), std::sin(rad)};
    const float t = 0.5f / Mathf::Max(std::fabs(d.x), std::fabs(d.y));
    return {0.5f + d.x * t, 0.5f + d.y * t};
}

float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}

// The filled part of a clock sweep as a fan of triangles, in the unit square (0..1 each way).
std::vector<Vector2> RadialFan(float amount, int origin, bool clockwise) {
    static const float START[4] = {270.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
    const float start = START[((origin % 4) + 4) % 4];
    const float sweep = amount * 360.0f;
    const float dir = clockwise ? -1.0f : 1.0f;

    // Outline: the start edge point, every square corner passed on the way, the end edge point.
    std::vector<std::pair<float, Vector2>> outline;
    outline.push_back({0.0f, SquareEdgePoint(start)});
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        const float along = Wrap360((corner - start) * dir);
        if (along > 0.0f && along < sweep) outline.push_back({along, SquareEdgePoint(corner)});
    }
    std::sort(outline.begin() + 1, outline.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    outline.push_back({sweep, SquareEdgePoint(start + dir * sweep)});

    std::vector<Vector2> triangles;
    const Vector2 centre{0.5f, 0.5f};
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        triangles.push_back(centre);
        triangles.push_back(outline[i].second);
        triangles.push_back(outline[i + 1].second);
    }
    return triangles;
}

}  // namespace

// The quad of `item` set to `r` (in the element's own units) with texture area `uv`.
void Image::SetQuad(UiDrawItem& item, const Rect& r, const Rect& uv) const {
    item.quad.uv = uv;
    item.quad.corners[0] = ToScreen({r.XMin(), r.YMin()});
    item.quad.corners[1] = ToScreen({r.XMin(), r.YMax()});
    item.quad.corners[2] = ToScreen({r.XMax(), r.YMax()});
    item.quad.corners[3] = ToScreen({r.XMax(), r.YMin()});
    Vector2 lo = item.quad.corners[0], hi = lo;
    for (const Vector2& c : item.quad.corners) {
        lo = Vector2::Min(lo, c);
        hi = Vector2::Max(hi, c);
    }
    item.bounds = Rect::MinMax(lo, hi);
}

void Image::PopulateSliced(UiDrawList& list, const UiDrawItem& item, const Rect& r) const {
    const Rect uv = sprite->uv;
    // The corners stay square and round: one size both ways, shrunk to fit a small rectangle.
    const float corner = std::min({sliceBorder, r.width * 0.5f, r.height * 0.5f});
    const float ub = sprite->rect.width > 0.0f ? uv.width * std::min(0.5f, sliceBorder / sprite->rect.width) : 0.0f;
    const float vb = sprite->rect.height > 0.0f ? uv.height * std::min(0.5f, sliceBorder / sprite->rect.height) : 0.0f;
    const float xs[4] = {r.XMin(), r.XMin() + corner, r.XMax() - corner, r.XMax()};
    const float ys[4] = {r.YMin(), r.YMin() + corner, r.YMax() - corner, r.YMax()};
    const float us[4] = {uv.XMin(), uv.XMin() + ub, uv.XMax() - ub, uv.XMax()};
    const float vs[4] = {uv.YMin(), uv.YMin() + vb, uv.YMax() - vb, uv.YMax()};
    // Nine plain quads rather than one triangle list: nothing to allocate per frame.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] - xs[col] <= 0.0f || ys[row + 1] - ys[row] <= 0.0f) continue;
            UiDrawItem piece = item;
            SetQuad(piece, Rect::MinMax({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}),
                    Rect::MinMax({us[col], vs[row]}, {us[col + 1], vs[row + 1]}));
            list.items.push_back(std::move(piece));
        }
}

void Image::Populate(UiDrawList& list, const UiNodeState& state) const {
    UiDrawItem item = NewItem(UiItemKind::Quad, state);
    if (item.color.a <= 0.0f) return;
    const RectTransform& rt = rectTransform();
    Rect r = rt.Rect();
    if (preserveAspect && sprite) r = PreserveAspect(r, sprite->Aspect(), rt.pivot);
    Rect uv = sprite ? sprite->uv : Rect{0.0f, 0.0f, 1.0f, 1.0f};
    item.quad.texture = sprite ? sprite->texture : nullptr;

    const float fill = EffectiveFill();
    const bool filled = type == Type::Filled && fill < 1.0f;
    if (type == Type::Filled && fill <= 0.0f) return;
    if (type == Type::Sliced && sprite && sliceBorder > 0.0f && !preserveAspect) {
        PopulateSliced(list, item, r);
        return;
    }

    if (filled && fillMethod == FillMethod::Radial360) {
        for (Vector2 n : RadialFan(fill, fillOrigin, fillClockwise))
            item.quad.triangles.push_back({ToScreen(r.PointAt(n)), uv.PointAt(n)});
    } else if (filled) {
        // A straight cut keeps a quad: shrink the rectangle and its texture area alike.
        const bool fromFar = fillOrigin == 1;
        if (fillMethod == FillMethod::Horizontal) {
            if (fromFar) {
                r.x += r.width * (1.0f - fill);
                uv.x += uv.width * (1.0f - fill);
            }
            r.width *= fill;
            uv.width *= fill;
        } else {
            if (fromFar) {
                r.y += r.height * (1.0f - fill);
                uv.y += uv.height * (1.0f - fill);
            }
            r.height *= fill;
            uv.height *= fill;
        }
    }

    SetQuad(item, r, uv);
    list.items.push_back(std::move(item));
}

}  // namespace wob
