/*
 * Turns anchors, pivot, offset and size into a rectangle around the element's own pivot and a
 * local position on its Transform. Sizes are computed on demand by climbing to the root canvas,
 * while positions are written by the layout calls, parents before children. Corner and hit queries
 * force that layout first, so they answer for the current fields. A per-object cache of interface
 * components spares repeated searches.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

namespace wob {

WOB_REGISTER(RectTransform);

namespace {
Vector2 LerpUnclamped(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
// Exact comparison: any change at all since the last layout counts (NaN never matches).
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
Canvas* RootCanvasOn(const GameObject& go) {
    Canvas* c = go.GetComponent<Canvas>();
    return c && c->IsRootCanvas() ? c : nullptr;
}
}  // namespace

void RectTransform::Serialize(Archive& ar) {
    ar.Field("anchorMin", anchorMin);
    ar.Field("anchorMax", anchorMax);
    ar.Field("pivot", pivot);
    ar.Field("anchoredPosition", anchoredPosition);
    ar.Field("sizeDelta", sizeDelta);
}

RectTransform* RectTransform::ParentRectTransform() const {
    Transform* parent = transform().Parent();
    return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

// Without a RectTransform directly above, the parent area is zero-sized, so anchors add nothing
// and the size is just `sizeDelta`.
wob::Rect RectTransform::ParentRect() const {
    if (RectTransform* p = ParentRectTransform()) return p->Rect();
    return {};
}

wob::Rect RectTransform::Rect() const {
    if (Canvas* c = RootCanvasOn(gameObject())) return CanvasRect(*c);
    return RectIn(ParentRect());
}

// Centred on the origin, so an 800 by 600 canvas runs from (-400, -300) to (400, 300).
wob::Rect RectTransform::CanvasRect(const Canvas& canvas) {
    const Vector2 size = canvas.Size();
    return {-0.5f * size.x, -0.5f * size.y, size.x, size.y};
}

wob::Rect RectTransform::RectIn(const wob::Rect& parentRect) const {
    // Anchors stretched from 0 to 1 in an 800 wide parent with a `sizeDelta` of -20 give a width
    // of 780; a pivot of 0.5 then puts the left edge at -390.
    const Vector2 size = parentRect.Size() * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    // The climb doesn't stop at the first canvas: later finds overwrite earlier ones, so the
    // topmost wins over nested ones.
    for (const Transform* t = &transform(); t; t = t->Parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

// Solves RectIn for `sizeDelta`, leaving anchors alone: 780 wide in an 800 wide stretched parent
// stores -20. Position isn't updated here.
void RectTransform::SetSize(Vector2 size) {
    const Vector2 parentSize = ParentRect().Size();
    sizeDelta = size - parentSize * (anchorMax - anchorMin);
}

void RectTransform::ApplyLayout() {
    if (Canvas* c = RootCanvasOn(gameObject())) {
        c->Drive();
        return;
    }
    ApplyLayoutIn(ParentRect());
}

void RectTransform::ApplyLayoutIn(const wob::Rect& parent) {
    Transform& t = transform();
    // The reference point lies between the two anchors at the pivot's share: anchors at x 100 and
    // 300 with a pivot of 0.25 give 150.
    const Vector2 anchorRef = LerpUnclamped(parent.PointAt(anchorMin), parent.PointAt(anchorMax), pivot);
    const Vector3 local = t.LocalPosition();
    const Vector2 localXY{local.x, local.y};
    // The fields win when they changed; otherwise a Transform that something else moved (a
    // tween, a re-parent) carries the element with it.
    if (Same(anchoredPosition, syncedAnchored_) && !Same(localXY, syncedLocal_))
        anchoredPosition = localXY - anchorRef;
    const Vector2 want = anchorRef + anchoredPosition;
    if (!Same(want, localXY)) t.SetLocalPosition({want.x, want.y, local.z});
    syncedAnchored_ = anchoredPosition;
    // Read back from the Transform instead of copying `want`, so the next exact comparison is
    // against what it really holds and a rounding difference doesn't pass for an outside move.
    syncedLocal_ = {t.LocalPosition().x, t.LocalPosition().y};
}

void RectTransform::ForceLayout() {
    // From the root canvas (or the topmost element) down to this one.
    if (Canvas* c = RootCanvasOn(gameObject())) {
        c->Drive(*this);
        return;
    }
    RectTransform* parent = ParentRectTransform();
    // Ancestors go first, since this element's rectangle depends on theirs and its world position
    // on their Transforms.
    if (parent) parent->ForceLayout();
    ApplyLayoutIn(parent ? parent->Rect() : wob::Rect());
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    // Layout may write positions and sync fields, hence the cast; without it, corners could
    // reflect fields changed since the last layout.
    const_cast<RectTransform*>(this)->ForceLayout();
    const wob::Rect r = Rect();
    const Transform& t = transform();
    corners[0] = t.TransformPoint({r.XMin(), r.YMin(), 0.0f});
    corners[1] = t.TransformPoint({r.XMin(), r.YMax(), 0.0f});
    corners[2] = t.TransformPoint({r.XMax(), r.YMax(), 0.0f});
    corners[3] = t.TransformPoint({r.XMax(), r.YMin(), 0.0f});
}

wob::Rect RectTransform::WorldRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    // Bounds of all four corners, since a rotated element's opposite corners alone would not
    // enclose it.
    Vector2 lo{c[0].x, c[0].y}, hi = lo;
    for (const Vector3& p : c) {
        lo = Vector2::Min(lo, {p.x, p.y});
        hi = Vector2::Max(hi, {p.x, p.y});
    }
    return wob::Rect::MinMax(lo, hi);
}

Vector2 RectTransform::ScreenToLocal(Vector2 screenPoint) const {
    const Transform& t = transform();
    // Uses the element's own depth, so for one not tilted out of the screen plane the point lands
    // on its local plane.
    const Vector3 local = t.InverseTransformPoint({screenPoint.x, screenPoint.y, t.Position().z});
    return {local.x, local.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    const_cast<RectTransform*>(this)->ForceLayout();
    return Rect().Contains(ScreenToLocal(screenPoint));
}

RectTransform& RectTransform::Of(GameObject& go) {
    if (RectTransform* r = go.GetComponent<RectTransform>()) return *r;
    return *go.AddComponent<RectTransform>();
}

void RectTransform::OnEnable() { ForceLayout(); }

void RectTransform::ObjectParts::Gather(const GameObject& go) {
    // Stored with the lists, so Parts can tell when they're stale.
    version = go.ComponentsVersion();
    canvas = nullptr;
    mask = nullptr;
    groups.clear();
    graphics.clear();
    for (const auto& owned : go.Components()) {
        Component* c = owned.get();
        // Destroyed components may still be in the list and must not be cached.
        if (c->IsDestroyed()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c)) graphics.push_back(g);
        else if (auto* cg = dynamic_cast<CanvasGroup*>(c)) groups.push_back(cg);
        else if (auto* cv = dynamic_cast<Canvas*>(c); cv && !canvas) canvas = cv;
        else if (auto* m = dynamic_cast<RectMask2D*>(c); m && !mask) mask = m;
    }
}

// Holds raw pointers, valid only while the version matches. A refresh refills the same object, so
// a reference kept from an earlier call changes with it.
const RectTransform::ObjectParts& RectTransform::Parts() const {
    if (parts_.version != gameObject().ComponentsVersion()) parts_.Gather(gameObject());
    return parts_;
}

}  // namespace wob
