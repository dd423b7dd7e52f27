#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace wob {

class Camera;
class Collider;
class Component;
class Element;
class Level;

// Keeps awake only the track elements near the runner or in a camera's view, so that a level
// costs a frame what can be seen or touched, not what it holds. Each reach has a margin for the
// element's own size and for the runner's travel and the cameras' moves between two looks:
// - out of sight (outside every camera's view: off to its side, behind it, past the fog's end
//   or its far plane) and beyond what the run reads of the road ahead, an element's spinning
//   and turning looks are switched off and its endless motion sleeps, to wake at the very place
//   (and facing) it would have reached;
// - out of touch (farther than the blob can reach), its colliders sleep: the contact step passes
//   them over.
// Nothing asleep can be seen or touched, so a run plays exactly as with every element awake.
// An engine service (the run controller starts it) that looks round the current run's runner
// after each frame's Update, in the tween phase; not an object, so that it takes no instance
// number (effects seed their particles by those).
class ActiveZone final : public EngineService {
public:
    // How far an element's parts reach from its origin, its moving parts' whole swing included.
    static constexpr float ELEMENT_REACH = 20.0f;
    // The runner or a camera travels this far, or a camera turns this many degrees, between
    // two looks.
    static constexpr float LOOK_STEP = 8.0f;
    static constexpr float LOOK_TURN = 15.0f;
    // An awake element sleeps only this much farther out than the sight, so that one on the
    // edge does not wake and sleep by turns.
    static constexpr float SLEEP_MARGIN = 16.0f;
    // The sight all round the runner without a camera (the run scene's camera sees 300 units).
    static constexpr float SIGHT_WITHOUT_CAMERA = 340.0f;
    // Seconds of the road ahead at the run's speed that stay awake whichever way the cameras
    // look: what the run and its autopilot read (the autopilot reads 1.6 s ahead).
    static constexpr float READ_TIME = 2.5f;
    // How far from the runner's own place the blob's parts reach: the road's half width, the
    // blob's size, a jump.
    static constexpr float BLOB_REACH = 6.0f;
    static constexpr float TOUCH = BLOB_REACH + ELEMENT_REACH + LOOK_STEP;

    explicit ActiveZone(Engine& engine);
    ~ActiveZone() override;
    ActiveZone(const ActiveZone&) = delete;
    ActiveZone& operator=(const ActiveZone&) = delete;

    // The running engine's zone, if the run controller has started one.
    static ActiveZone* Live();

    // Off, every element is awake and stays so (for comparing a run without the zone).
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    size_t ElementCount() const { return entries_.size(); }
    // Elements in sight (moving and turning) and, of those, within touch (colliders awake).
    size_t AwakeCount() const { return inSight_.size(); }
    size_t TouchableCount() const { return inTouch_.size(); }

    // One look round the runner when it has travelled far enough; the frame loop calls it.
    void Step();

private:
    struct Entry {
        Ref<Element> element;
        Vector3 at;  // where it stood when the level was built
        uint32_t collidersBegin = 0, collidersEnd = 0;
        uint32_t looksBegin = 0, looksEnd = 0;
        int sightSlot = -1;  // its place in inSight_, -1 while out of sight
        int touchSlot = -1;  // its place in inTouch_, -1 while out of touch
    };
    struct Look {
        Ref<Component> component;
        bool switchedOff = false;  // by the zone (one switched off by the game stays off)
        bool ball = false;         // a rotateBall, which catches up with the time it missed
        bool patrol = false;       // a rotatePatrol, which faces the way its walk goes on waking
        bool wasActive = false;    // its object, as it fell asleep
        double sleptAt = 0.0;      // the zone's clock then
    };

    // What a camera shows at a look: a cone round its view (`cosHalf` and `sinHalf` of the half
    // angle from its axis to its picture's corners; all round when `cone` is false) cut off
    // where the fog or its far plane ends its picture.
    struct Eye {
        Vector3 at, forward;
        float reach = 0.0f;
        float halfAngle = 0.0f;  // radians
        bool cone = false;
        float cosHalf = 1.0f, sinHalf = 0.0f;  // of the half angle widened by LOOK_TURN
    };
    struct View {
        Vector3 runner;
        float near = 0.0f;  // in sight within this of the runner, whichever way the cameras look
        std::vector<Eye> eyes;
    };

    void Build(Level* level);
    void WakeAll();
    // The view now into `view` (its storage kept).
    void ViewNow(const Vector3& runner, View& view);
    // Whether the view has moved, turned or widened enough since the last look to look again.
    bool Moved(const View& view) const;
    void LookAround(const View& view);
    // Whether the element at `at` is in sight, `margin` farther out counted as in.
    static bool Seen(const View& view, const Vector3& at, float margin);
    void Leave(std::vector<uint32_t>& list, int Entry::*slot, uint32_t index);
    void Join(std::vector<uint32_t>& list, int Entry::*slot, uint32_t index);
    void OutOfSight(uint32_t index);
    void InSight(uint32_t index);
    void OutOfTouch(uint32_t index);
    void InTouch(uint32_t index);

    Engine& engine_;
    HookId hookId_;
    bool enabled_ = true;
    Ref<Level> level_;
    std::vector<Entry> entries_;
    std::vector<Ref<Collider>> colliders_;
    std::vector<Look> looks_;
    std::vector<uint32_t> inSight_, inTouch_;
    // Entries by the square of the ground they stand on, sorted: (cell key, entry).
    std::vector<std::pair<uint64_t, uint32_t>> cells_;
    View lastLook_, now_;
    bool looked_ = false;
    std::vector<Camera*> cameras_;  // scratch, kept from frame to frame
    // Every frame's game time added up (exact: frame times are floats), for the balls' catch-up.
    double clock_ = 0.0;
};

}  // namespace wob
