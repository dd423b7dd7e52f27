#pragma once
#include "engine/core/Component.h"

namespace wob {

class PhysicsWorld;

// Marks a moving body: the colliders on its object and below it belong to it, and only pairs
// with a body side are tested for trigger contacts. The game moves bodies itself, so there is
// no simulation; the two flags are kept for content and game code that read them.
class Rigidbody final : public Component {
    WOB_COMPONENT(Rigidbody)
public:
    ~Rigidbody() override;

    bool isKinematic = false;
    bool useGravity = true;

    void Serialize(Archive& ar) override;
    void Awake() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace wob
