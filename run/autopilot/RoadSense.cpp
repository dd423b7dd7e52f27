/*
 * Turns the colliders of a level's elements into the list of sightings the lane planner scores.
 * Look indexes a level the first time it sees it, picks the entries near the runner from a list
 * sorted by distance, and hands the live ones to AddSightings, which measures them in road terms
 * and gives them a worth. Motion comes from comparing a collider's pose with the one stored at the
 * previous look, so Look has to run once per step, with options.dt holding the time since the last
 * one. Reset drops the index, and the next Look builds it again.
 */
#include "run/autopilot/RoadSense.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "blob/element/Element.h"
#include "blob/element/GroupElement.h"
#include "blob/obstacles/CubeObstacle.h"
#include "blob/obstacles/GateElement.h"
#include "blob/obstacles/MaterialObstacle.h"
#include "blob/pickups/BonusCoinElement.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Shapes.h"
#include "engine/render/ParticleSystem.h"
#include "run/controller/Gameplay.h"
#include "run/track/GroupPath.h"
#include "run/track/Level.h"
#include "run/track/LevelPart.h"

namespace wob {

namespace {
constexpr float OPEN = 1.0e6f;
// Moving hazards are looked at a little before and after the blob is due there.
constexpr float TIMING_SLACK = 0.15f;
// A balloon counts when the head passes this close to its centre (well inside its radius).
constexpr float BALLOON_AIM = 0.5f;
// Slots of a row meet edge to edge; a point on the edge belongs to the slot on its right.
constexpr float SLOT_EDGE = 1e-3f;

// Bounds in road terms: s along the track, lo..hi sideways, y0..y1 in height. It starts inside
// out, every minimum at the largest float and every maximum at the lowest, so the first Add sets
// all six bounds without a special case.
struct Box {
    float s0 = std::numeric_limits<float>::max(), s1 = -std::numeric_limits<float>::max();
    float lo = std::numeric_limits<float>::max(), hi = -std::numeric_limits<float>::max();
    float y0 = std::numeric_limits<float>::max(), y1 = -std::numeric_limits<float>::max();
    void Add(float s, float x, float y) {
        s0 = std::min(s0, s);
        s1 = std::max(s1, s);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    // Grows to cover the other box as well; adding a box that is still inside out changes nothing.
    void Add(const Box& b) {
        s0 = std::min(s0, b.s0);
        s1 = std::max(s1, b.s1);
        lo = std::min(lo, b.lo);
        hi = std::max(hi, b.hi);
        y0 = std::min(y0, b.y0);
        y1 = std::max(y1, b.y1);
    }
};

// Carries a shape forward by `time` seconds at a steady speed and turn rate. The centre swings
// round the pivot first and the travel is added after, so a shape mounted off its pivot follows an
// arc: 2 units out at 90 degrees a second, it is a quarter circle on after one second, still 2
// units from the moved pivot.
WorldShape Predict(const WorldShape& now, const Vector3& pivot, const Vector3& velocity, const Vector3& axis,
                   float degreesPerSecond, float time) {
    WorldShape later = now;
    const Quaternion turn = Quaternion::AngleAxis(degreesPerSecond * time, axis);
    later.center = pivot + turn * (now.center - pivot) + velocity * time;
    // The box's own axes have to turn with it, because its corners are worked out from them; the
    // extents stay as they are.
    for (Vector3& a : later.axis) a = turn * a;
    return later;
}
}  // namespace

ElementKind KindOf(const Element& element) {
    const std::string_view name = element.TypeName();
    struct Entry {
        std::string_view type;
        ElementKind kind;
    };
    // Matched against the whole type name. A type without an entry becomes Neutral, whose worth of
    // 0 means it never yields a sighting, so a new element has to be listed here before the
    // autopilot reacts to it.
    static constexpr Entry table[] = {
        {"BlockObstacle", ElementKind::Hazard},   {"BoxObstacle", ElementKind::Hazard},
        {"BreakObstacle", ElementKind::Hazard},   {"PatrolObstacle", ElementKind::Hazard},
        {"SpinObstacle", ElementKind::Hazard},    {"SimpleObstacle", ElementKind::Hazard},
        {"MaterialObstacle", ElementKind::ColourRow}, {"CubeObstacle", ElementKind::CubeRow},
        {"GateElement", ElementKind::Gate},       {"CoinElement", ElementKind::Gem},
        {"KeyElement", ElementKind::Key},         {"BlobElement", ElementKind::LoosePart},
        {"BonusCoinElement", ElementKind::Balloon}, {"SpeedUp", ElementKind::SpeedPad},
    };
    for (const Entry& e : table)
        if (e.type == name) return e.kind;
    return ElementKind::Neutral;
}

// Positive draws the blob, negative repels it, and 0 makes the caller drop the sighting. Seeking
// hazards flips the sign for hazards, colour rows and gates, turns loose parts into something to
// avoid, and zeroes gems, keys and balloons so that they no longer pull; the speed pad keeps its
// small pull either way.
float RoadSense::Worth(ElementKind kind, const Options& options, bool feeding, int colourLevel) {
    const bool seek = options.seekHazards;
    switch (kind) {
        case ElementKind::Hazard:
        case ElementKind::CubeRow: return seek ? 10.0f : -10.0f;
        case ElementKind::ColourRow:
            // An empty slot switches the whole row off: harmless, and a way through.
            if (colourLevel < 0) return seek ? -0.5f : 0.5f;
            // Level 0 costs 2, level 1 costs 4 and level 2 costs 6, all below the 10 of a hazard,
            // so a lane through a low block beats losing a part.
            return (seek ? 2.0f : -2.0f) * static_cast<float>(colourLevel + 1);
        case ElementKind::Gate:
            if (feeding) return seek ? -6.0f : 6.0f;
            return seek ? 12.0f : -12.0f;
        case ElementKind::Gem: return seek ? 0.0f : 2.0f;
        case ElementKind::Key: return seek ? 0.0f : 3.0f;
        case ElementKind::LoosePart:
            if (seek) return -5.0f;
            return options.partMissing ? 5.0f : 1.5f;
        case ElementKind::Balloon: return seek ? 0.0f : 8.0f;
        case ElementKind::SpeedPad: return 0.3f;
        case ElementKind::Neutral: return 0.0f;
    }
    return 0.0f;
}

void RoadSense::Reset() {
    level_.Reset();
    tracked_.clear();
    byDistance_.clear();
    unplaced_.clear();
}

// Walks the parts in order, adding up their lengths so that every tracked element gets a distance
// from the start of the level. Elements are tracked once per collider, so one with three colliders
// has three entries, each with its own motion history.
void RoadSense::Build(Level& level) {
    tracked_.clear();
    level_ = &level;
    float start = 0.0f;
    for (const Ref<LevelPart>& ref : level.levelParts) {
        LevelPart* part = ref.Get();
        if (!part) continue;
        const bool road = dynamic_cast<RoadCreator::GroupPath*>(part) != nullptr;
        // Inactive ones too: finish gates and balloons are only shown as the runner arrives.
        for (Collider* collider : part->GetComponentsInChildren<Collider>(true)) {
            Element* element = collider->GetComponentInParent<Element>();
            // Colliders without an owning element, or whose owner is a GroupElement, are not
            // tracked.
            if (!element || dynamic_cast<GroupElement*>(element)) continue;
            Tracked t;
            t.collider = collider;
            t.element = element;
            t.part = part;
            t.kind = KindOf(*element);
            t.partStart = start;
            t.onRoad = road;
            const Frame frame = FrameOf(t);
            // On a road the frame's origin is the element itself, so the added z is 0 and baseS
            // equals sBase; elsewhere z is how far the element lies along its part.
            t.baseS = frame.sBase + (frame.inverse * (element->transform().Position() - frame.origin)).z;
            tracked_.push_back(t);
        }
        start += part->Length();
    }
    byDistance_.clear();
    unplaced_.clear();
    // NaN compares false with everything, which would break the ordering the sort and the later
    // binary search depend on, so those entries go to a list of their own.
    for (uint32_t i = 0; i < tracked_.size(); ++i) (std::isnan(tracked_[i].baseS) ? unplaced_ : byDistance_).push_back(i);
    std::stable_sort(byDistance_.begin(), byDistance_.end(),
                     [this](uint32_t a, uint32_t b) { return tracked_[a].baseS < tracked_[b].baseS; });
    // Look raises this to 2 before using it, while fresh entries have seenAt 0. The test seenAt +
    // 1 == look_ therefore fails on the first look, and no speed is derived from a pose that was
    // never stored.
    look_ = 1;
}

// Gives the origin, inverse rotation and base distance that turn a world point into road terms. It
// is worked out anew at each look, so it follows the element or part if that moves.
RoadSense::Frame RoadSense::FrameOf(const Tracked& t) const {
    Frame f;
    const Element* element = t.element.Get();
    const LevelPart* part = t.part.Get();
    if (t.onRoad && element && part) {
        // On a road the element stands where the road is at its distance, facing along it.
        const Transform& e = element->transform();
        f.origin = e.Position();
        f.inverse = Quaternion::Inverse(e.Rotation());
        // The position counts from the start of the part and is held within it: with partStart 120
        // and length 50, a position of 55 gives 170, not 175.
        f.sBase = t.partStart + std::clamp(element->Position(), 0.0f, part->Length());
    } else if (part) {
        f.origin = part->transform().Position();
        f.inverse = Quaternion::Inverse(part->transform().Rotation());
        f.sBase = t.partStart;
    }
    return f;
}

void RoadSense::Look(Level& level, float runnerS, float behind, float ahead, const Options& options,
                     std::vector<Sighting>& out) {
    if (level_.Get() != &level) Build(level);
    out.clear();
    ++look_;
    // Far-off elements are passed over without their shapes; moving ones farther out than
    // this could still swing in, so the margin is generous.
    constexpr float SLACK = 10.0f;
    // With the runner at 100, 5 behind and 40 ahead, entries with baseS from 85 to 150 are
    // examined; the exact limits of 95 and 140 are applied to the finished sightings at the end.
    const float from = runnerS - behind - SLACK, to = runnerS + ahead + SLACK;
    window_.assign(unplaced_.begin(), unplaced_.end());
    auto it = std::lower_bound(byDistance_.begin(), byDistance_.end(), from,
                               [this](uint32_t i, float s) { return tracked_[i].baseS < s; });
    for (; it != byDistance_.end() && !(tracked_[*it].baseS > to); ++it) window_.push_back(*it);
    // Indices follow the order of tracking, so sorting them keeps the output in the same order
    // from look to look, wherever the entries came from.
    std::sort(window_.begin(), window_.end());
    for (uint32_t i : window_) {
        Tracked& t = tracked_[i];
        Collider* collider = t.collider.Get();
        // A touched balloon has put its colliders away but is not decided until the head's
        // closest pass: it stays the target until then.
        const auto* balloon = dynamic_cast<const BonusCoinElement*>(t.element.Get());
        const bool live = collider && (collider->IsLive() || (balloon && balloon->Watching()));
        if (!live || !t.element || !t.part) continue;
        const Frame frame = FrameOf(t);
        AddSightings(t, frame, runnerS, options, out);
    }
    // Keep only what is actually within sight.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](const Sighting& s) { return s.s1 < runnerS - behind || s.s0 > runnerS + ahead; }),
              out.end());
}

void RoadSense::AddSightings(Tracked& t, const Frame& frame, float runnerS, const Options& options,
                             std::vector<Sighting>& out) {
    Collider* collider = t.collider.Get();
    Element* element = t.element.Get();
    // World point to road axes: x sideways, y height, z along the track from the frame's origin.
    auto road = [&](const Vector3& world) { return frame.inverse * (world - frame.origin); };
    auto project = [&](const WorldShape& shape) {
        Box box;
        if (shape.kind == WorldShape::Kind::Sphere) {
            const Vector3 c = road(shape.center);
            box.Add(frame.sBase + c.z - shape.radius, c.x - shape.radius, c.y - shape.radius);
            box.Add(frame.sBase + c.z + shape.radius, c.x + shape.radius, c.y + shape.radius);
            return box;
        }
        // The three bits of i choose the side on each axis, giving all eight corners: i = 5 is
        // binary 101, so plus on axis 0, minus on axis 1 and plus on axis 2. A tilted box thus
        // gets its full reach on the road.
        for (int i = 0; i < 8; ++i) {
            Vector3 p = shape.center;
            for (int k = 0; k < 3; ++k) {
                const float sign = (i >> k) & 1 ? 1.0f : -1.0f;
                const float extent = k == 0 ? shape.extents.x : k == 1 ? shape.extents.y : shape.extents.z;
                p = p + shape.axis[k] * (sign * extent);
            }
            const Vector3 l = road(p);
            box.Add(frame.sBase + l.z, l.x, l.y);
        }
        return box;
    };

    // How the collider moves: its transform's travel and turn since the last look.
    const Transform& ct = collider->transform();
    const Vector3 pivot = ct.Position();
    const Quaternion rotation = ct.Rotation();
    Vector3 velocity;
    Vector3 axis = Vector3::up;
    float degreesPerSecond = 0.0f;
    // An entry that was out of the window or not live last time has an older pose; dividing that
    // travel by a single dt would give far too high a speed, so it counts as standing still for
    // this look.
    if (t.seenAt + 1 == look_ && options.dt > 0.0f) {
        velocity = (pivot - t.previousPivot) / options.dt;
        float degrees = 0.0f;
        (rotation * Quaternion::Inverse(t.previousRotation)).ToAngleAxis(degrees, axis);
        // Takes the short way round: 350 degrees becomes -10, which at a dt of 1/60 is -600
        // degrees a second instead of 21000.
        if (degrees > 180.0f) degrees -= 360.0f;
        // With next to no turn the axis may be undefined, so a non-finite angle or an axis far
        // from unit length leaves the turn rate at 0.
        if (std::isfinite(degrees) && axis.SqrMagnitude() > 0.5f) degreesPerSecond = degrees / options.dt;
    }
    t.previousPivot = pivot;
    t.previousRotation = rotation;
    t.seenAt = look_;

    const WorldShape shape = collider->ComputeWorldShape();
    Box box = project(shape);
    // Travel up to 0.01 units a second (1e-4 is its square) and turns up to 1 degree a second
    // count as standing.
    const bool moving = velocity.SqrMagnitude() > 1e-4f || std::fabs(degreesPerSecond) > 1.0f;
    if (moving) {
        const float speed = std::max(options.speed, 0.1f);
        // Seconds until the blob reaches the near edge: 20 units ahead at speed 10 is 2 s, so the
        // shape is sampled at 1.85, 2 and 2.15 s. Something already reached is sampled from now
        // on, as times are held at 0 or above.
        const float due = std::max(box.s0 - runnerS, 0.0f) / speed;
        Box seen;
        for (float slack : {-TIMING_SLACK, 0.0f, TIMING_SLACK})
            seen.Add(project(Predict(shape, pivot, velocity, axis, degreesPerSecond, std::max(due + slack, 0.0f))));
        // The union of the three predicted boxes replaces the present one, so the distances and
        // heights that `add` reads below are the predicted ones too.
        box = seen;
    }

    auto lateral = [&](const Transform& owner, float localX) { return road(owner.TransformPoint(Vector3(localX, 0, 0))).x; };
    auto add = [&](float lo, float hi, float value, Footprint footprint) {
        if (value == 0.0f) return;
        Sighting seen{box.s0, box.s1, lo, hi, value, footprint};
        // On a road the element's frame stands on the road's top, so heights are above it.
        if (t.onRoad) {
            seen.bottom = box.y0;
            seen.top = box.y1;
        }
        out.push_back(seen);
    };

    switch (t.kind) {
        case ElementKind::ColourRow: {
            auto* row = dynamic_cast<MaterialObstacle*>(element);
            // Only slots present in both lists are used, so a length mismatch cannot index past
            // the shorter one.
            const size_t n = row ? std::min(row->blockMaterials.size(), row->values.size()) : 0;
            GameObject* first = n ? row->blockMaterials[0].Get() : nullptr;
            if (!first) {
                // Without a block to measure there are no slots, so the whole row is avoided by
                // its bounds at the highest level's worth.
                add(box.lo, box.hi, Worth(t.kind, options, false, 2), Footprint::Body);
                break;
            }
            // Slots side by side, centred on the row; the body's lane picks one, the outer
            // slots reaching on past the row's ends.
            const float w = first->transform().LocalScale().x;
            // Three slots of width 2 start at -3; in a row centred on the road the spans are open
            // to -1.001, -1 to 0.999, and 1 to open.
            const float left = -w * static_cast<float>(n) / 2.0f;
            for (size_t i = 0; i < n; ++i) {
                const float lo = i == 0 ? -OPEN : lateral(row->transform(), left + w * static_cast<float>(i));
                const float hi =
                    i + 1 == n ? OPEN : lateral(row->transform(), left + w * static_cast<float>(i + 1)) - SLOT_EDGE;
                const int level = row->values[i] < 0 ? -1 : std::min(row->values[i], 2);
                add(lo, hi, Worth(t.kind, options, false, level), Footprint::BodyCentre);
            }
            break;
        }
        case ElementKind::CubeRow: {
            auto* cubes = dynamic_cast<CubeObstacle*>(element);
            const size_t n = cubes ? std::min(cubes->cubes.size(), cubes->values.size()) : 0;
            if (n == 0 || !cubes->cubes[0]) break;
            // Lane width from the cubes' spacing: a struck cube shrinks, its lane does not.
            float w = cubes->cubes[0]->LocalScale().x;
            if (n >= 2 && cubes->cubes[1])
                w = std::fabs(cubes->cubes[1]->LocalPosition().x - cubes->cubes[0]->LocalPosition().x);
            const float left = -w * static_cast<float>(n) / 2.0f;
            for (size_t i = 0; i < n; ++i) {
                // A cube with no hits left gives no sighting, which leaves its lane free.
                if (cubes->values[i] < 1) continue;
                const float lo = lateral(cubes->transform(), left + w * static_cast<float>(i));
                const float hi = lateral(cubes->transform(), left + w * static_cast<float>(i + 1));
                // A row turned about swaps the two edges, so they are put in order before the
                // right one is pulled in by SLOT_EDGE.
                add(std::min(lo, hi), std::max(lo, hi) - SLOT_EDGE, Worth(t.kind, options), Footprint::PartCentres);
            }
            break;
        }
        case ElementKind::Gate: {
            auto* gate = dynamic_cast<GateElement*>(element);
            add(box.lo, box.hi, Worth(t.kind, options, gate && gate->IsFeeding()), Footprint::AnyPart);
            break;
        }
        case ElementKind::Balloon: {
            const Gameplay* run = Gameplay::Instance();
            if (run && run->Finished) break;
            auto* balloon = dynamic_cast<BonusCoinElement*>(element);
            const ParticleSystem* burst = balloon ? balloon->earnCoinFx.Get() : nullptr;
            // The aim is the burst effect's place where there is one, otherwise the element's own.
            // Only the sideways span comes from it; the distances are still those of the
            // collider's box.
            const float x = road(burst ? burst->transform().Position() : element->transform().Position()).x;
            add(x - BALLOON_AIM, x + BALLOON_AIM, Worth(t.kind, options), Footprint::HeadPoint);
            break;
        }
        default:
            // Room to spare round hazards is the planner's business (it dislikes near misses).
            add(box.lo, box.hi, Worth(t.kind, options), Footprint::AnyPart);
            break;
    }
}

}  // namespace wob
