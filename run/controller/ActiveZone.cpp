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
    const View view = ViewFrom(at);
    if (looked_ && (at - lastLook_.runner).SqrMagnitude() < LOOK_STEP * LOOK_STEP &&
        Vector3::Dot(view.forward, lastLook_.forward) >= std::cos(LOOK_TURN * Mathf::Deg2Rad))
        return;
    LookAround(view);
}

ActiveZone::View ActiveZone::ViewFrom(const Vector3& runner) const {
    View view;
    view.runner = view.camera = runner;
    float sees = SIGHT_WITHOUT_CAMERA;
    if (const Camera* camera = Camera::Main()) {
        const Transform& t = camera->transform();
        view.camera = t.Position();
        view.forward = t.Forward();
        sees = camera->farClipPlane + Vector3::Distance(view.camera, runner);
    }
    if (!std::isfinite(sees) || !Finite(view.camera) || !Finite(view.forward)) {
        sees = SIGHT_WITHOUT_CAMERA;
        view.camera = runner;
        view.forward = Vector3::zero;
    }
    // Never short of the touch: what the blob can reach is looked for in the same squares.
    view.sight = std::max(sees + ELEMENT_REACH + LOOK_STEP, TOUCH + SLEEP_MARGIN);
    return view;
}

bool ActiveZone::Seen(const View& view, const Vector3& at, float margin) {
    const float sight = view.sight + margin;
    if ((at - view.runner).SqrMagnitude() > sight * sight) return false;
    // Behind the camera by more than an element's reach (and the travel and turn until the next
    // look, by a wide margin: the camera sees less than 60 degrees off its axis, and turns at
    // most LOOK_TURN before it is looked again): nothing of it can be seen.
    const float behind = ELEMENT_REACH + LOOK_STEP + margin;
    if (Vector3::Dot(at - view.camera, view.forward) >= -behind) return true;
    // What the blob can touch stays in sight, so that its colliders never wake before its motion.
    const float touch = TOUCH + SLEEP_MARGIN + margin;
    return (at - view.runner).SqrMagnitude() <= touch * touch;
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
    for (rotatePatrol* c : level->GetComponentsInChildren<rotatePatrol>(true)) addLook(c, false);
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
    sight_ = view.sight;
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
    // Within reach: awake. Only the squares of ground round the runner are looked at.
    const float sight = view.sight;
    const int x0 = CellIndex(runner.x - sight), x1 = CellIndex(runner.x + sight);
    const int z0 = CellIndex(runner.z - sight), z1 = CellIndex(runner.z + sight);
    for (int ix = x0; ix <= x1; ++ix) {
        const uint64_t last = CellKey(ix, z1);
        auto it = std::lower_bound(cells_.begin(), cells_.end(), std::make_pair(CellKey(ix, z0), 0u));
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
