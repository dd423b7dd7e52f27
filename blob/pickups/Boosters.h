#pragma once
#include "blob/element/Element.h"
#include "engine/core/Ref.h"

namespace wob {

class GameObject;
class Transform;

// A ramp that throws the runner into a jump. It stays usable: the runner's own jump ignores a
// second request while it is in the air, so several parts on one ramp give one jump.
class Kicker final : public Element {
    WOB_COMPONENT(Kicker)
public:
    Ref<GameObject> model;

    void Init() override {}
    void OnHit(IPlayerCollider* collider) override;
    void Serialize(Archive& ar) override;
};

// The big launcher the level tool puts at the very end of a generated road; touching it does
// nothing of its own (the finish stretch takes over from there).
class MegaKicker final : public Element {
    WOB_COMPONENT(MegaKicker)
public:
    void Init() override {}
    void OnHit(IPlayerCollider*) override {}
};

// A spring plate: throws the runner into a jump and snaps its plate up.
class Springs final : public Element {
    WOB_COMPONENT(Springs)
public:
    static constexpr float PLATE_HEIGHT = 0.5f;
    static constexpr float PLATE_TIME = 0.1f;

    // The plate that pops up.
    Ref<Transform> model;

    void Init() override {}
    void OnHit(IPlayerCollider* collider) override;
    void Serialize(Archive& ar) override;
};

// A pad that speeds the run up for a few seconds; it acts once, however many parts cross it.
class SpeedUp final : public Element {
    WOB_COMPONENT(SpeedUp)
public:
    void Init() override {}
    void OnHit(IPlayerCollider* collider) override;
};

// Lets the runner of `host` jump (the kinds above share it); `host` may be null.
void JumpRunner(ElementHost* host);

}  // namespace wob
