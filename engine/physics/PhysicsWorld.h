#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Shapes.h"

namespace wob {

class Collider;
class Rigidbody;

// The engine's trigger contacts and queries. Each fixed step (FramePhase::Physics) it finds the
// overlapping pairs among live colliders, compares them with the previous step's and sends
// OnTriggerExit for pairs that separated, then OnTriggerEnter for new ones.
class PhysicsWorld final : public EngineService {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // One contact step; the frame loop runs it, tests may call it directly.
    void Step();

    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask, RaycastHit& hit,
                 bool hitTriggers) const;
    void RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                    bool hitTriggers, std::vector<RaycastHit>& out) const;
    void OverlapSphere(const Vector3& center, float radius, LayerMask mask, bool hitTriggers,
                       std::vector<Collider*>& out) const;

    size_t LiveColliderCount() const { return liveCount_; }
    // Of those, the ones asleep (`Collider::Sleep`), which the contact step passes over.
    size_t SleepingColliderCount() const { return sleepers_.size(); }
    // Pairs found overlapping at the last step.
    size_t ContactCount() const { return contacts_.size(); }

    // Called by the components themselves.
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    void SetSleeping(Collider* c, bool sleeping);

private:
    struct Proxy {
        Collider* collider;
        WorldShape shape;
        Vector3 min, max;
        const Rigidbody* body;
        uint32_t activation;
        int layer;
        bool trigger;
        bool dead;  // destroyed this frame, not yet disabled
    };
    struct Contact {
        uint64_t key;  // the two activation numbers, lower one first
        Ref<Collider> a, b;
        uint32_t activationA, activationB;
    };
    struct Event {
        bool enter;
        Contact contact;
    };

    void List(Collider* c);
    void Unlist(Collider* c);
    void IndexBodies();
    void CompactLive();
    void BuildProxies();
    void SortProxies();
    void FindContacts();
    void CollectEvents();
    void Dispatch();
    void SendToObject(Collider* receiverSide, Collider* other, bool enter);
    const Rigidbody* BodyOf(const Collider* c) const;
    bool Accepts(const Collider* c, LayerMask mask, bool hitTriggers) const;
    static bool StillLive(const Ref<Collider>& c, uint32_t activation);

    Engine& engine_;
    HookId hookId_;
    bool stepping_ = false;

    std::vector<Collider*> live_;  // stepped, in the order of the last sweep; null where one left
    std::vector<Collider*> sleepers_;  // live but asleep, in no order
    size_t liveCount_ = 0;
    bool liveHasHoles_ = false;
    size_t addedSinceStep_ = 0;
    uint32_t nextActivation_ = 1;

    std::vector<Rigidbody*> bodies_;
    std::vector<std::pair<const void*, const Rigidbody*>> bodyIndex_;  // by object, rebuilt each step
    std::vector<std::pair<const void*, const Rigidbody*>> lastBodyIndex_;
    // Names the bodies as they stand; a new number (unique across worlds) whenever they change,
    // so a collider's remembered body is known stale.
    uint32_t bodiesEpoch_ = 0;

    std::array<uint32_t, LayerMask::LAYER_COUNT> ignore_{};

    int sweepAxis_ = 0;
    bool resort_ = true;
    std::vector<Proxy> proxies_;
    std::vector<Contact> contacts_;  // of the last step, sorted by key
    std::vector<Contact> found_;
    std::vector<Event> events_;
    std::vector<Ref<Component>> receivers_;
};

}  // namespace wob
