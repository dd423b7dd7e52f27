#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "run/autopilot/LanePlanner.h"

namespace wob {

class Collider;
class Element;
class Level;
class LevelPart;

// What a track element means to a runner that wants to finish.
enum class ElementKind {
    Neutral,    // kickers, springs, launchers, anything unknown
    Hazard,     // knocks a part off
    ColourRow,  // colour blocks: the body's lane costs size by its level
    CubeRow,    // cubes: the lane under a part knocks it off while the cube has hits left
    Gate,       // feeding or punishing, as drawn this run
    Gem,
    Key,
    LoosePart,
    Balloon,
    SpeedPad,
};

// The kind of a track element, by its type.
ElementKind KindOf(const Element& element);

// Reads the level the way a player reads the road ahead: every live collider of a track element
// within sight, in road terms (distance along the track, sideways span), with what touching it
// is worth. Moving hazards are seen where they will be when the blob gets there.
class RoadSense {
public:
    struct Options {
        // Hazards are wanted and help avoided: a runner that means to lose.
        bool seekHazards = false;
        // A loose part puts a missing part back (worth more) or only grows the blob.
        bool partMissing = false;
        float speed = 10.0f;
        float dt = 1.0f / 60.0f;
    };

    // Forgets the level read before (a new run).
    void Reset();
    // Sightings between `behind` and `ahead` units around `runnerS` on `level`, into `out` (its
    // storage kept from look to look, so steering asks nothing of the allocator).
    void Look(Level& level, float runnerS, float behind, float ahead, const Options& options,
              std::vector<Sighting>& out);

    // Worth of touching an element of `kind` (gates: `feeding`; colour rows: `colourLevel`).
    static float Worth(ElementKind kind, const Options& options, bool feeding = false, int colourLevel = 0);

    size_t TrackedCount() const { return tracked_.size(); }

private:
    struct Tracked {
        Ref<Collider> collider;
        Ref<Element> element;
        Ref<LevelPart> part;
        ElementKind kind = ElementKind::Neutral;
        float partStart = 0.0f;
        // Placed on a road by distance (the element's own pose is the road's there), rather
        // than carried in a flying or finish stretch's frame.
        bool onRoad = false;
        float baseS = 0.0f;
        // The look that last saw it: its previous pose counts only if that was the last look.
        uint32_t seenAt = 0;
        Vector3 previousPivot;
        Quaternion previousRotation;
    };
    struct Frame {
        Vector3 origin;
        Quaternion inverse;
        float sBase = 0.0f;
    };

    void Build(Level& level);
    Frame FrameOf(const Tracked& t) const;
    void AddSightings(Tracked& t, const Frame& frame, float runnerS, const Options& options,
                      std::vector<Sighting>& out);

    Ref<Level> level_;
    std::vector<Tracked> tracked_;
    // Tracked elements by distance along the track, so a look visits only those near the
    // runner; those without a distance (NaN) are visited every time.
    std::vector<uint32_t> byDistance_;
    std::vector<uint32_t> unplaced_;
    std::vector<uint32_t> window_;  // this look's, in tracking order; storage kept
    uint32_t look_ = 1;
};

}  // namespace wob
