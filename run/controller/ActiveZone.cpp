#include "run/controller/ActiveZone.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "blob/element/Element.h"
#include "blob/obstacles/PatrolObstacle.h"
#include "blob/obstacles/rotateBall.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "run/controller/Character.h"
#include "run/controller/Gameplay.h"
#include "run/track/Level.h"

namespace wob {

namespace {
constexpr float CELL = 64.0f;

// The square of ground (x, z) a point stands on, as a key that sorts by x first.
int CellIndex(float v) {
    const float i = std::floor(v / CELL);
    return static_cast<int>(std::clamp(i, -1.0e9f, 1.0e9f));
}
uint64_t CellKey(int ix, int iz) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(ix) ^ 0x80000000u) << 32) |
           (static_cast<uint32_t>(iz) ^ 0x80000000u);
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The element a part of the level belongs to: the nearest one above it, below the level.
Element* OwnerOf(const Transform& t, const Transform& level) {
    for (const Transform* at = &t; at && at != &level; at = at->Parent())
        if (Element* e = at->gameObject().GetComponent<Element>()) return e;
    return nullptr;
}
}  // namespace

ActiveZone::ActiveZone(Engine& engine) : engine_(engine) {
    // After the tweens have stepped: a walk that wakes catches up with this frame too.
    hookId_ = engine_.AddHook(FramePhase::Tweens, [this] { Step(); }, 1);
}

ActiveZone::~ActiveZone() { engine_.RemoveHook(hookId_); }

ActiveZone* ActiveZone::Live() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindService<ActiveZone>() : nullptr;
}

void ActiveZone::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) Build(nullptr);  // every element awake, nothing kept
}

void ActiveZone::Step() {
    const float dt = Time::DeltaTime();
    if (dt > 0.0f) clock_ += dt;
    if (!enabled_) return;
    Gameplay* run = Gameplay::Instance();
    Level* level = run ? run->GetLevel() : nullptr;
    if (level != level_.Get() || (!level && !entries_.empty())) Build(level);
    const Character* runner = run ? run->GetCharacter() : nullptr;
    if (!level || !runner) return;
    const Vector3 at = runner->transform().Position();
    if (!Finite(at)) return;
    ViewNow(at, now_);
    now_.near = std::max(now_.near, READ_TIME * run->Speed() + ELEMENT_REACH + LOOK_STEP);
    if (looked_ && !Moved(now_)) return;
    LookAround(now_);
}

void ActiveZone::ViewNow(const Vector3& runner, View& view) {
    view.runner = runner;
    // What the blob can touch stays in sight, so that its colliders never wake before its motion.
    view.near = TOUCH + SLEEP_MARGIN;
    view.eyes.clear();
    Camera::AllCameras(cameras_);
    for (const Camera* camera : cameras_) {
        const Transform& t = camera->transform();
        Eye eye;
        eye.at = t.Position();
        eye.forward = t.Forward();
        // Past the far plane's corners, or the fog's end, nothing of it is drawn.
        const float far = std::max(camera->farClipPlane, camera->nearClipPlane);
        if (camera->orthographic) {
            const float half = camera->orthographicSize;
            eye.reach = std::sqrt(far * far + half * half * (1.0f + camera->Aspect() * camera->Aspect()));
        } else {
            const float tanHalf = std::tan(std::clamp(camera->fieldOfView, 1e-2f, 179.0f) * 0.5f * Mathf::Deg2Rad);
            const float tanCorner = tanHalf * std::sqrt(1.0f + camera->Aspect() * camera->Aspect());
            eye.halfAngle = std::atan(tanCorner);
            eye.reach = far * std::sqrt(1.0f + tanCorner * tanCorner);
            const float widened = eye.halfAngle + LOOK_TURN * Mathf::Deg2Rad;
            eye.cone = widened < Mathf::PI;
            eye.cosHalf = std::cos(widened);
            eye.sinHalf = std::sin(widened);
        }
        eye.reach = std::min(eye.reach, camera->FogWall());
        if (!std::isfinite(eye.reach) || !Finite(eye.at) || !Finite(eye.forward) || !std::isfinite(eye.halfAngle) ||
            eye.forward.SqrMagnitude() < 0.5f) {
            eye = Eye{};
            eye.at = runner;
            eye.reach = SIGHT_WITHOUT_CAMERA;
        }
        view.eyes.push_back(eye);
    }
    if (view.eyes.empty()) {
        Eye eye;
        eye.at = runner;
        eye.reach = SIGHT_WITHOUT_CAMERA;
        view.eyes.push_back(eye);
    }
}

bool ActiveZone::Moved(const View& view) const {
    const View& last = lastLook_;
    if ((view.runner - last.runner).SqrMagnitude() >= LOOK_STEP * LOOK_STEP || view.near > last.near ||
        view.eyes.size() != last.eyes.size())
        return true;
    const float turn = std::cos(LOOK_TURN * Mathf::Deg2Rad);
    for (size_t i = 0; i < view.eyes.size(); ++i) {
        const Eye &eye = view.eyes[i], &then = last.eyes[i];
        // Seeing less than at the last look needs no new look: what it sees was looked for then.
        if ((eye.at - then.at).SqrMagnitude() >= LOOK_STEP * LOOK_STEP || eye.reach > then.reach ||
            eye.cone != then.cone || eye.halfAngle > then.halfAngle ||
            (eye.cone && Vector3::Dot(eye.forward, then.forward) < turn))
            return true;
    }
    return false;
}

bool ActiveZone::Seen(const View& view, const Vector3& at, float margin) {
    const float near = view.near + margin;
    if ((at - view.runner).SqrMagnitude() <= near * near) return true;
    // Any part of the element (within ELEMENT_REACH of its place) a camera could show before the
    // next look, when the camera has moved up to LOOK_STEP and turned up to LOOK_TURN: within
    // that widened cone, grown by the reach and the step.
    const float grow = ELEMENT_REACH + LOOK_STEP + margin;
    for (const Eye& eye : view.eyes) {
        const Vector3 d = at - eye.at;
        const float sqrDistance = d.SqrMagnitude();
        const float reach = eye.reach + grow;
        if (sqrDistance > reach * reach) continue;
        if (!eye.cone) return true;
        // In the plane through the axis: `along` it and `off` it; the cone's edge is the line at
        // the half angle, and its apex is nearest to points more than a right angle beyond it.
        const float along = Vector3::Dot(d, eye.forward);
        const float off = std::sqrt(std::max(sqrDistance - along * along, 0.0f));
        if (along * eye.cosHalf + off * eye.sinHalf < 0.0f) {
            if (sqrDistance <= grow * grow) return true;
        } else if (off * eye.cosHalf - along * eye.sinHalf <= grow) {
            return true;
        }
    }
    return false;
}

void ActiveZone::Build(Level* level) {
    WakeAll();
    entries_.clear();
    colliders_.clear();
    looks_.clear();
    inSight_.clear();
    inTouch_.clear();
    cells_.clear();
    looked_ = false;
    level_ = level;
    if (!level) return;

    std::vector<Element*> elements = level->GetComponentsInChildren<Element>(true);
    std::vector<std::pair<const Element*, uint32_t>> index;
    index.reserve(elements.size());
    entries_.resize(elements.size());
    inSight_.reserve(elements.size());
    inTouch_.reserve(elements.size());
    // Everything starts awake, as built; the first look puts the far ones to sleep.
    for (uint32_t i = 0; i < elements.size(); ++i) {
        Entry& e = entries_[i];
        e.element = elements[i];
        e.at = elements[i]->transform().Position();
        Join(inSight_, &Entry::sightSlot, i);
        Join(inTouch_, &Entry::touchSlot, i);
        index.emplace_back(elements[i], i);
    }
    auto byElement = [](const auto& a, const auto& b) { return std::less<const Element*>()(a.first, b.first); };
    std::sort(index.begin(), index.end(), byElement);
    auto entryOf = [&](const Transform& t) -> int {
        const Element* owner = OwnerOf(t, level->transform());
        auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(owner, 0u), byElement);
        return owner && it != index.end() && it->first == owner ? static_cast<int>(it->second) : -1;
    };

    // Each element's colliders and looks side by side, in the order they were found.
    std::vector<std::pair<uint32_t, Collider*>> colliders;
    for (Collider* c : level->GetComponentsInChildren<Collider>(true))
        if (const int owner = entryOf(c->transform()); owner >= 0) colliders.emplace_back(owner, c);
    std::vector<std::pair<uint32_t, Look>> looks;
    auto addLook = [&](Component* c, bool ball) {
        const int owner = entryOf(c->transform());
        if (owner < 0) return;
        Look look;
        look.component = c;
        look.ball = ball;
        looks.emplace_back(static_cast<uint32_t>(owner), look);
    };
    for (rotateBall* c : level->GetComponentsInChildren<rotateBall>(true)) addLook(c, true);
    for (rotatePatrol* c : level->GetComponentsInChildren<rotatePatrol>(true)) {
        addLook(c, false);
        if (!looks.empty() && looks.back().second.component.Get() == c) looks.back().second.patrol = true;
    }
    auto byOwner = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(colliders.begin(), colliders.end(), byOwner);
    std::stable_sort(looks.begin(), looks.end(), byOwner);
    colliders_.reserve(colliders.size());
    looks_.reserve(looks.size());
    size_t c = 0, l = 0;
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        e.collidersBegin = static_cast<uint32_t>(colliders_.size());
        for (; c < colliders.size() && colliders[c].first == i; ++c) colliders_.emplace_back(colliders[c].second);
        e.collidersEnd = static_cast<uint32_t>(colliders_.size());
        e.looksBegin = static_cast<uint32_t>(looks_.size());
        for (; l < looks.size() && looks[l].first == i; ++l) looks_.push_back(looks[l].second);
        e.looksEnd = static_cast<uint32_t>(looks_.size());
        // One standing nowhere sensible (a broken transform) just stays awake.
        if (Finite(e.at)) cells_.emplace_back(CellKey(CellIndex(e.at.x), CellIndex(e.at.z)), i);
    }
    std::sort(cells_.begin(), cells_.end());
}

void ActiveZone::LookAround(const View& view) {
    lastLook_ = view;
    looked_ = true;
    const Vector3& runner = view.runner;
    auto beyond = [&](uint32_t i, float reach) {
        const Vector3& at = entries_[i].at;
        return Finite(at) && (at - runner).SqrMagnitude() > reach * reach;
    };
    auto unseen = [&](uint32_t i, float margin) {
        const Vector3& at = entries_[i].at;
        return Finite(at) && !Seen(view, at, margin);
    };
    // Out of reach by a margin: asleep. Leaving a list puts its last entry at i: look at i again.
    for (size_t i = 0; i < inTouch_.size();)
        if (beyond(inTouch_[i], TOUCH + SLEEP_MARGIN))
            OutOfTouch(inTouch_[i]);
        else
            ++i;
    for (size_t i = 0; i < inSight_.size();)
        if (unseen(inSight_[i], SLEEP_MARGIN))
            OutOfSight(inSight_[i]);
        else
            ++i;
    // Within reach: awake. Only the squares of ground round the runner and the cameras' sight
    // are looked at.
    float x0 = runner.x - view.near, x1 = runner.x + view.near;
    float z0 = runner.z - view.near, z1 = runner.z + view.near;
    for (const Eye& eye : view.eyes) {
        const float reach = eye.reach + ELEMENT_REACH + LOOK_STEP;
        x0 = std::min(x0, eye.at.x - reach), x1 = std::max(x1, eye.at.x + reach);
        z0 = std::min(z0, eye.at.z - reach), z1 = std::max(z1, eye.at.z + reach);
    }
    const int ix0 = CellIndex(x0), ix1 = CellIndex(x1), iz0 = CellIndex(z0), iz1 = CellIndex(z1);
    for (int ix = ix0; ix <= ix1; ++ix) {
        const uint64_t last = CellKey(ix, iz1);
        auto it = std::lower_bound(cells_.begin(), cells_.end(), std::make_pair(CellKey(ix, iz0), 0u));
        for (; it != cells_.end() && it->first <= last; ++it) {
            const uint32_t i = it->second;
            const Entry& e = entries_[i];
            if (e.sightSlot < 0 && !unseen(i, 0.0f)) InSight(i);
            if (e.touchSlot < 0 && !beyond(i, TOUCH)) InTouch(i);
        }
    }
}

void ActiveZone::Join(std::vector<uint32_t>& list, int Entry::*slot, uint32_t index) {
    entries_[index].*slot = static_cast<int>(list.size());
    list.push_back(index);
}

void ActiveZone::Leave(std::vector<uint32_t>& list, int Entry::*slot, uint32_t index) {
    const int at = entries_[index].*slot;
    const uint32_t moved = list.back();
    list[static_cast<size_t>(at)] = moved;
    entries_[moved].*slot = at;
    list.pop_back();
    entries_[index].*slot = -1;
}

void ActiveZone::OutOfSight(uint32_t index) {
    Leave(inSight_, &Entry::sightSlot, index);
    const Entry& e = entries_[index];
    if (Element* element = e.element.Get()) element->SetAsleep(true);
    for (uint32_t i = e.looksBegin; i < e.looksEnd; ++i) {
        Look& look = looks_[i];
        Component* c = look.component.Get();
        look.switchedOff = c && c->Enabled();
        if (!look.switchedOff) continue;
        look.wasActive = c->gameObject().ActiveInHierarchy();
        look.sleptAt = clock_;
        c->SetEnabled(false);
    }
}

void ActiveZone::InSight(uint32_t index) {
    Join(inSight_, &Entry::sightSlot, index);
    const Entry& e = entries_[index];
    if (Element* element = e.element.Get()) element->SetAsleep(false);
    for (uint32_t i = e.looksBegin; i < e.looksEnd; ++i) {
        Look& look = looks_[i];
        Component* c = look.component.Get();
        if (c && look.switchedOff) {
            c->SetEnabled(true);
            // A ball that would have been turning all along (its object active then and now; the
            // game shows and hides things near the runner, never this far out) catches up.
            if (look.ball && look.wasActive && c->gameObject().ActiveInHierarchy())
                static_cast<rotateBall*>(c)->Skip(clock_ - look.sleptAt);
            // A patrol's part faces the end it last stood at, which its walk (awake again, and
            // caught up) knows.
            if (look.patrol) static_cast<rotatePatrol*>(c)->FaceAsWalked();
        }
        look.switchedOff = false;
    }
}

void ActiveZone::OutOfTouch(uint32_t index) {
    Leave(inTouch_, &Entry::touchSlot, index);
    const Entry& e = entries_[index];
    for (uint32_t i = e.collidersBegin; i < e.collidersEnd; ++i)
        if (Collider* c = colliders_[i].Get()) c->Sleep();
}

void ActiveZone::InTouch(uint32_t index) {
    Join(inTouch_, &Entry::touchSlot, index);
    const Entry& e = entries_[index];
    for (uint32_t i = e.collidersBegin; i < e.collidersEnd; ++i)
        if (Collider* c = colliders_[i].Get()) c->WakeUp();
}

void ActiveZone::WakeAll() {
    // Motion first, so that colliders wake where their parts are now.
    for (uint32_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].sightSlot < 0) InSight(i);
    for (uint32_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].touchSlot < 0) InTouch(i);
}

}  // namespace wob
