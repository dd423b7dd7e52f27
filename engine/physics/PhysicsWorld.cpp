#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace wob {
namespace {

// Many colliders joined at once (a level was loaded): a full sort beats sliding each one in.
constexpr size_t RESORT_AFTER_ADDED = 32;
// The sweep axis changes only when another one spreads the colliders clearly wider, so that a
// scene balanced between two axes does not re-sort from scratch every step.
constexpr double AXIS_SWITCH_RATIO = 1.5;

bool ValidLayer(int layer) { return layer >= 0 && layer < LayerMask::LAYER_COUNT; }

bool AllFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Shared by every world, so that two worlds never hand out the same bodies epoch.
uint32_t NextBodiesEpoch() {
    static uint32_t last = 0;
    if (++last == 0) ++last;  // 0 is what a collider starts with: never a valid epoch
    return last;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), bodiesEpoch_(NextBodiesEpoch()) {
    hookId_ = engine_.AddHook(FramePhase::Physics, [this] { Step(); });
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveHook(hookId_);
    for (const auto* list : {&live_, &sleepers_})
        for (Collider* c : *list)
            if (c) {
                c->world_ = nullptr;
                c->liveSlot_ = -1;
                c->activation_ = 0;
            }
    for (Rigidbody* b : bodies_) b->world_ = nullptr;
}

// ---------------------------------------------------------------- membership

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->world_) return;
    c->world_ = this;
    c->activation_ = nextActivation_++;
    if (nextActivation_ == 0) nextActivation_ = 1;  // 0 means "not live"
    List(c);
    ++liveCount_;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (c->world_ != this) return;
    Unlist(c);
    --liveCount_;
    c->world_ = nullptr;
    c->activation_ = 0;
}

void PhysicsWorld::SetSleeping(Collider* c, bool sleeping) {
    if (c->world_ != this || c->sleeping_ == sleeping) return;
    Unlist(c);
    c->sleeping_ = sleeping;
    List(c);
}

// Into the stepped list or the sleepers, as the collider's flag says.
void PhysicsWorld::List(Collider* c) {
    std::vector<Collider*>& list = c->sleeping_ ? sleepers_ : live_;
    c->liveSlot_ = static_cast<int>(list.size());
    list.push_back(c);
    if (!c->sleeping_) ++addedSinceStep_;
}

void PhysicsWorld::Unlist(Collider* c) {
    const size_t slot = static_cast<size_t>(c->liveSlot_);
    c->liveSlot_ = -1;
    if (c->sleeping_) {
        // No order to keep among sleepers: the last one takes the slot.
        if (slot >= sleepers_.size() || sleepers_[slot] != c) return;
        sleepers_[slot] = sleepers_.back();
        sleepers_[slot]->liveSlot_ = static_cast<int>(slot);
        sleepers_.pop_back();
        return;
    }
    // The stepped list keeps its sweep order: a hole now, closed before the next step.
    if (slot >= live_.size() || live_[slot] != c) return;
    live_[slot] = nullptr;
    liveHasHoles_ = true;
}

void PhysicsWorld::AddBody(Rigidbody* body) {
    if (body->world_) return;
    body->world_ = this;
    bodies_.push_back(body);
}

void PhysicsWorld::RemoveBody(Rigidbody* body) {
    if (body->world_ != this) return;
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), body), bodies_.end());
    body->world_ = nullptr;
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) {
        Log::Error("Physics::IgnoreLayerCollision: layers " + std::to_string(layer1) + " and " +
                   std::to_string(layer2) + " must both be within 0..31");
        return;
    }
    const uint32_t bit1 = 1u << layer1, bit2 = 1u << layer2;
    if (ignore) {
        ignore_[static_cast<size_t>(layer1)] |= bit2;
        ignore_[static_cast<size_t>(layer2)] |= bit1;
    } else {
        ignore_[static_cast<size_t>(layer1)] &= ~bit2;
        ignore_[static_cast<size_t>(layer2)] &= ~bit1;
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
    return (ignore_[static_cast<size_t>(layer1)] >> layer2) & 1u;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::Step() {
    // A callback that somehow steps again would see half-updated contacts.
    if (stepping_) return;
    stepping_ = true;
    CompactLive();
    IndexBodies();
    BuildProxies();
    SortProxies();
    FindContacts();
    CollectEvents();
    Dispatch();
    events_.clear();
    stepping_ = false;
}

void PhysicsWorld::CompactLive() {
    if (!liveHasHoles_) return;
    live_.erase(std::remove(live_.begin(), live_.end(), nullptr), live_.end());
    for (size_t i = 0; i < live_.size(); ++i) live_[i]->liveSlot_ = static_cast<int>(i);
    liveHasHoles_ = false;
}

void PhysicsWorld::IndexBodies() {
    lastBodyIndex_.swap(bodyIndex_);
    bodyIndex_.clear();
    for (const Rigidbody* b : bodies_)
        if (!b->IsDestroyed()) bodyIndex_.emplace_back(&b->gameObject(), b);
    std::sort(bodyIndex_.begin(), bodyIndex_.end(), [](const auto& x, const auto& y) {
        if (x.first != y.first) return std::less<const void*>()(x.first, y.first);
        return x.second->GetInstanceID() < y.second->GetInstanceID();
    });
    if (bodyIndex_ != lastBodyIndex_) bodiesEpoch_ = NextBodiesEpoch();
}

const Rigidbody* PhysicsWorld::BodyOf(const Collider* c) const {
    // A collider's body changes only when a transform above it is moved under another parent
    // (which changes its world version) or a body comes or goes (a new epoch).
    const uint32_t version = c->transform().WorldVersion();
    if (c->bodyEpoch_ == bodiesEpoch_ && c->bodyVersion_ == version) return c->body_;
    const Rigidbody* body = nullptr;
    if (!bodyIndex_.empty())
        for (const Transform* t = &c->transform(); t && !body; t = t->Parent()) {
            const void* obj = &t->gameObject();
            auto it = std::lower_bound(bodyIndex_.begin(), bodyIndex_.end(), obj,
                                       [](const auto& entry, const void* key) {
                                           return std::less<const void*>()(entry.first, key);
                                       });
            if (it != bodyIndex_.end() && it->first == obj) body = it->second;
        }
    c->body_ = body;
    c->bodyVersion_ = version;
    c->bodyEpoch_ = bodiesEpoch_;
    return body;
}

void PhysicsWorld::BuildProxies() {
    // Filled in place: the vector keeps its storage from step to step.
    proxies_.resize(live_.size());
    double sum[3] = {0, 0, 0}, sumSq[3] = {0, 0, 0};
    size_t counted = 0;
    for (size_t i = 0; i < live_.size(); ++i) {
        Collider* c = live_[i];
        Proxy& p = proxies_[i];
        p.collider = c;
        p.activation = c->activation_;
        p.dead = c->IsDestroyed();
        if (!p.dead) {
            p.shape = c->CurrentWorldShape();
            const Bounds box = p.shape.Aabb();
            p.min = box.Min();
            p.max = box.Max();
            // A broken transform (NaN, infinity) would poison the sort; such a collider sits out.
            p.dead = !AllFinite(p.min) || !AllFinite(p.max);
        }
        if (p.dead) {
            p.min = p.max = Vector3::positiveInfinity;
            continue;
        }
        p.body = BodyOf(c);
        p.layer = c->gameObject().Layer();
        p.trigger = c->isTrigger;
        for (int k = 0; k < 3; ++k) {
            const double mid = 0.5 * (static_cast<double>(p.min[k]) + p.max[k]);
            sum[k] += mid;
            sumSq[k] += mid * mid;
        }
        ++counted;
    }
    if (counted < 2) return;
    double variance[3];
    for (int k = 0; k < 3; ++k) {
        const double mean = sum[k] / static_cast<double>(counted);
        variance[k] = sumSq[k] / static_cast<double>(counted) - mean * mean;
    }
    int widest = sweepAxis_;
    for (int k = 0; k < 3; ++k)
        if (variance[k] > variance[widest]) widest = k;
    if (widest != sweepAxis_ && variance[widest] > AXIS_SWITCH_RATIO * variance[sweepAxis_]) {
        sweepAxis_ = widest;
        resort_ = true;
    }
}

void PhysicsWorld::SortProxies() {
    const int axis = sweepAxis_;
    auto before = [axis](const Proxy& x, const Proxy& y) { return x.min[axis] < y.min[axis]; };
    if (resort_ || addedSinceStep_ > RESORT_AFTER_ADDED) {
        std::sort(proxies_.begin(), proxies_.end(), before);
    } else {
        // Last step's order with a few newcomers at the end: nearly sorted already.
        for (size_t i = 1; i < proxies_.size(); ++i) {
            if (!before(proxies_[i], proxies_[i - 1])) continue;
            Proxy moving = proxies_[i];
            size_t j = i;
            while (j > 0 && before(moving, proxies_[j - 1])) {
                proxies_[j] = proxies_[j - 1];
                --j;
            }
            proxies_[j] = moving;
        }
    }
    resort_ = false;
    addedSinceStep_ = 0;
    for (size_t i = 0; i < proxies_.size(); ++i) {
        live_[i] = proxies_[i].collider;
        live_[i]->liveSlot_ = static_cast<int>(i);
    }
}

void PhysicsWorld::FindContacts() {
    found_.clear();
    const int axis = sweepAxis_;
    const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
    const size_t n = proxies_.size();
    for (size_t i = 0; i < n; ++i) {
        const Proxy& p = proxies_[i];
        if (p.dead) break;  // the dead sort last
        for (size_t j = i + 1; j < n; ++j) {
            const Proxy& q = proxies_[j];
            if (q.min[axis] > p.max[axis]) break;
            if (q.dead) break;
            if (!p.trigger && !q.trigger) continue;
            if (!p.body && !q.body) continue;
            if (p.body == q.body) continue;  // parts of one body never touch each other
            if ((ignore_[static_cast<size_t>(p.layer)] >> q.layer) & 1u) continue;
            if (q.min[o1] > p.max[o1] || p.min[o1] > q.max[o1]) continue;
            if (q.min[o2] > p.max[o2] || p.min[o2] > q.max[o2]) continue;
            if (!ShapesOverlap(p.shape, q.shape)) continue;
            const bool pFirst = p.activation < q.activation;
            const Proxy& a = pFirst ? p : q;
            const Proxy& b = pFirst ? q : p;
            const uint64_t key = (static_cast<uint64_t>(a.activation) << 32) | b.activation;
            found_.push_back({key, Ref<Collider>(a.collider), Ref<Collider>(b.collider), a.activation, b.activation});
        }
    }
    // A sleeper's contacts stand as they were until it wakes.
    if (!sleepers_.empty())
        for (const Contact& c : contacts_) {
            const Collider* a = c.a.Get();
            const Collider* b = c.b.Get();
            if (((a && a->sleeping_) || (b && b->sleeping_)) && StillLive(c.a, c.activationA) &&
                StillLive(c.b, c.activationB))
                found_.push_back(c);
        }
    std::sort(found_.begin(), found_.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
}

bool PhysicsWorld::StillLive(const Ref<Collider>& c, uint32_t activation) {
    const Collider* raw = c.Get();
    return raw && raw->activation_ == activation && !raw->IsDestroyed();
}

void PhysicsWorld::CollectEvents() {
    events_.clear();
    // Separations first: something that leaves one trigger and enters the next in the same
    // step ends up inside the new one.
    size_t i = 0, j = 0;
    while (i < contacts_.size()) {
        if (j < found_.size() && found_[j].key < contacts_[i].key) {
            ++j;
        } else if (j < found_.size() && found_[j].key == contacts_[i].key) {
            ++i, ++j;
        } else {
            const Contact& gone = contacts_[i++];
            // A side that was disabled, deactivated or destroyed meanwhile sends nothing.
            if (StillLive(gone.a, gone.activationA) && StillLive(gone.b, gone.activationB))
                events_.push_back({false, gone});
        }
    }
    i = 0, j = 0;
    while (j < found_.size()) {
        if (i < contacts_.size() && contacts_[i].key < found_[j].key) {
            ++i;
        } else if (i < contacts_.size() && contacts_[i].key == found_[j].key) {
            ++i, ++j;
        } else {
            events_.push_back({true, found_[j++]});
        }
    }
    contacts_.swap(found_);
    found_.clear();
}

void PhysicsWorld::Dispatch() {
    // Each side is told only while both colliders are still live: a callback that hides a
    // pickup or disables a collider stops the calls that were still queued for it this step.
    for (size_t e = 0; e < events_.size(); ++e) {
        const Event& ev = events_[e];
        const Contact& c = ev.contact;
        if (StillLive(c.a, c.activationA) && StillLive(c.b, c.activationB)) SendToObject(c.a.Get(), c.b.Get(), ev.enter);
        if (StillLive(c.a, c.activationA) && StillLive(c.b, c.activationB)) SendToObject(c.b.Get(), c.a.Get(), ev.enter);
    }
}

void PhysicsWorld::SendToObject(Collider* receiverSide, Collider* other, bool enter) {
    // Every component of the object hears it, disabled ones too; ones added by a callback wait
    // for the next contact.
    receivers_.clear();
    for (const auto& comp : receiverSide->gameObject().Components()) receivers_.emplace_back(comp.get());
    Ref<Collider> otherRef(other);
    for (const Ref<Component>& ref : receivers_) {
        Component* comp = ref.Get();
        if (!comp || comp->IsDestroyed()) continue;
        Collider* o = otherRef.Get();
        if (!o) break;
        if (enter)
            Engine::Guarded(comp, "OnTriggerEnter", [comp, o] { comp->OnTriggerEnter(o); });
        else
            Engine::Guarded(comp, "OnTriggerExit", [comp, o] { comp->OnTriggerExit(o); });
    }
    receivers_.clear();
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Accepts(const Collider* c, LayerMask mask, bool hitTriggers) const {
    return c && !c->IsDestroyed() && mask.Contains(c->gameObject().Layer()) && (hitTriggers || !c->isTrigger);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                           RaycastHit& hit, bool hitTriggers) const {
    const Vector3 dir = direction.Normalized();
    if (dir == Vector3::zero || !(maxDistance >= 0.0f)) return false;
    bool found = false;
    float nearest = maxDistance;
    for (const auto* list : {&live_, &sleepers_})
        for (Collider* c : *list) {
            if (!Accepts(c, mask, hitTriggers)) continue;
            float distance = 0.0f;
            Vector3 normal;
            if (!RaycastShape(c->ComputeWorldShape(), origin, dir, nearest, distance, normal)) continue;
            if (found && distance >= nearest) continue;
            found = true;
            nearest = distance;
            hit.point = origin + dir * distance;
            hit.normal = normal;
            hit.distance = distance;
            hit.collider = c;
        }
    return found;
}

void PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                              bool hitTriggers, std::vector<RaycastHit>& out) const {
    out.clear();
    const Vector3 dir = direction.Normalized();
    if (dir == Vector3::zero || !(maxDistance >= 0.0f)) return;
    for (const auto* list : {&live_, &sleepers_})
        for (Collider* c : *list) {
            if (!Accepts(c, mask, hitTriggers)) continue;
            RaycastHit h;
            if (!RaycastShape(c->ComputeWorldShape(), origin, dir, maxDistance, h.distance, h.normal)) continue;
            h.point = origin + dir * h.distance;
            h.collider = c;
            out.push_back(h);
        }
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, LayerMask mask, bool hitTriggers,
                                 std::vector<Collider*>& out) const {
    out.clear();
    if (!(radius >= 0.0f)) return;
    WorldShape probe;
    probe.kind = WorldShape::Kind::Sphere;
    probe.center = center;
    probe.radius = radius;
    for (const auto* list : {&live_, &sleepers_})
        for (Collider* c : *list)
            if (Accepts(c, mask, hitTriggers) && ShapesOverlap(probe, c->ComputeWorldShape())) out.push_back(c);
}

}  // namespace wob
