#pragma once
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace wob {

// A small xorshift128 generator. Every draw is derived from its 32-bit output with plain integer
// and float arithmetic (no standard distributions, whose results differ between libraries), so a
// seed replays the same game on every platform.
class RandomGenerator {
public:
    struct State {
        uint32_t s0, s1, s2, s3;
    };

    explicit RandomGenerator(uint32_t seed = 0) { InitState(seed); }

    void InitState(uint32_t seed);
    State GetState() const { return state_; }
    // An all-zero state would stick at zero forever; it is replaced by the state of seed 0.
    void SetState(const State& state);

    uint32_t NextUInt();
    // Uniform in [0, bound); bound 0 gives 0. Unbiased (rejects the uneven top of the range).
    uint32_t NextBelow(uint32_t bound);

    // [0, 1], both ends included.
    float Value();
    // [min, max) for min < max; min when equal; (max, min] when max < min, mirroring the range.
    int Range(int min, int max);
    // [min, max], both ends included (the bounds may come in either order).
    float Range(float min, float max);
    Vector2 InsideUnitCircle();
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();
    // Uniformly distributed over all rotations.
    Quaternion Rotation();

private:
    State state_{};
};

// The generator the game draws from. Each engine draws from its own, which starts from the
// state given outside any engine (seed 0 until InitState is called, so an unseeded headless run
// is still reproducible): the program seeds it before it makes its engine, and a run's draws
// never leak into the next engine's.
class Random {
public:
    static RandomGenerator& Generator();
    // Draws go to `generator` from now on (null: back to the one outside any engine); returns
    // the one in use before. An engine calls it as it starts and ends.
    static RandomGenerator* Use(RandomGenerator* generator);

    static void InitState(uint32_t seed) { Generator().InitState(seed); }
    static RandomGenerator::State GetState() { return Generator().GetState(); }
    static void SetState(const RandomGenerator::State& s) { Generator().SetState(s); }

    static float Value() { return Generator().Value(); }
    static int Range(int min, int max) { return Generator().Range(min, max); }
    static float Range(float min, float max) { return Generator().Range(min, max); }
    static Vector2 InsideUnitCircle() { return Generator().InsideUnitCircle(); }
    static Vector3 InsideUnitSphere() { return Generator().InsideUnitSphere(); }
    static Vector3 OnUnitSphere() { return Generator().OnUnitSphere(); }
    static Quaternion Rotation() { return Generator().Rotation(); }
};

}  // namespace wob
