#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace wob {

namespace RoadCreator {
class GroupPath;
}
class ElementHost;
class GroupElement;
class IPlayerCollider;

// Base of everything on the road that reacts to the blob. An element is placed by one number,
// its distance along the road part (`GroupPath`) above it; inside a `GroupElement` that distance
// counts from the group's own.
//
// A concrete kind puts WOB_COMPONENT(Kind) at its top, overrides `Init` and `OnHit`, and starts
// its `Serialize` with `Element::Serialize(ar);` so the distance is loaded and copied with it.
class Element : public Component {
public:
    // Sets the element up for a run; called once by its road part after placement.
    virtual void Init() = 0;
    // A body part of the blob entered one of the element's triggers.
    virtual void OnHit(IPlayerCollider* collider) = 0;
    // The element is far from the runner (asleep) or comes within sight again. A kind with
    // endless motion of its own lets it sleep, to wake exactly where it would have been.
    virtual void SetAsleep(bool /*asleep*/) {}

    // Distance from the start of the road: own `position` plus the enclosing groups' ones.
    float Position() const;
    float LocalPosition() const { return position; }
    // Changes the distance only; the element moves at its next placement.
    void SetPosition(float p) { position = p; }
    // Finds the road part and the group, and puts the element on the road when its distance
    // changed since it was last placed.
    void UpdatePosition();

    // Where on a road of `length` an element at `distance` sits, as the fraction the road's
    // GetPointAtTime/GetDirectionAtTime take: past the end piles up at the end, negative
    // distances count as the start, a road of length 0 gives 0.
    static float PathTime(float distance, float length);

    // The run this element reports to: the one given by `SetHost` (a test's or a tool's stand-in),
    // else the run being played; null outside a run. Not copied with the element.
    ElementHost* Host() const;
    void SetHost(ElementHost* host) { host_ = host; }

    void Serialize(Archive& ar) override;

protected:
    Element() = default;
    // After an author changed the fields; kinds usually re-run their own Init. Not used in play.
    virtual void ManualValidate() {}

    Ref<RoadCreator::GroupPath> groupPath;
    Ref<GroupElement> groupElement;
    // Distance of the last placement. Never a real authored distance at first, so a fresh
    // element is placed on its first UpdatePosition.
    float lastPosition = 0.001f;

private:
    float position = 0.0f;
    ElementHost* host_ = nullptr;
};

}  // namespace wob
