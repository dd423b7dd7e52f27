#include "engine/math/Random.h"

namespace wob {

void RandomGenerator::InitState(uint32_t seed) {
    // Spread the seed over the four words with the classic Mersenne-Twister multiplier; s1
    // onwards can never all be zero because each adds 1.
    state_.s0 = seed;
    state_.s1 = state_.s0 * 1812433253u + 1u;
    state_.s2 = state_.s1 * 1812433253u + 1u;
    state_.s3 = state_.s2 * 1812433253u + 1u;
}

void RandomGenerator::SetState(const State& state) {
    if (state.s0 == 0 && state.s1 == 0 && state.s2 == 0 && state.s3 == 0) {
        InitState(0);
        return;
    }
    state_ = state;
}

uint32_t RandomGenerator::NextUInt() {
    uint32_t t = state_.s0 ^ (state_.s0 << 11);
    state_.s0 = state_.s1;
    state_.s1 = state_.s2;
    state_.s2 = state_.s3;
    state_.s3 = state_.s3 ^ (state_.s3 >> 19) ^ t ^ (t >> 8);
    return state_.s3;
}

uint32_t RandomGenerator::NextBelow(uint32_t bound) {
    if (bound == 0) return 0;
    // 2^32 mod bound: draws below this would make the low residues slightly more likely.
    const uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        const uint32_t r = NextUInt();
        if (r >= threshold) return r % bound;
    }
}

float RandomGenerator::Value() {
    // 23 bits over 2^23 - 1 steps: exact in a float and reaches both 0 and 1.
    return static_cast<float>(NextUInt() >> 9) / 8388607.0f;
}

int RandomGenerator::Range(int min, int max) {
    if (min == max) return min;
    // Work in 64 bits so the span of any two ints fits.
    if (min < max) {
        const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
        return static_cast<int>(static_cast<int64_t>(min) + NextBelow(span));
    }
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(min) - max);
    return static_cast<int>(static_cast<int64_t>(max) + 1 + NextBelow(span));
}

float RandomGenerator::Range(float min, float max) {
    const float t = Value();
    // This blend lands exactly on min at t = 0 and on max at t = 1; the clamp absorbs rounding.
    const float v = min * (1.0f - t) + max * t;
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    return Mathf::Clamp(v, lo, hi);
}

Vector2 RandomGenerator::InsideUnitCircle() {
    // Rejection keeps the distribution uniform and uses no trigonometry, which may differ
    // between maths libraries.
    for (;;) {
        const Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 RandomGenerator::InsideUnitSphere() {
    for (;;) {
        const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 RandomGenerator::OnUnitSphere() {
    for (;;) {
        const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        const float sq = p.SqrMagnitude();
        // Points too near the centre have no reliable direction.
        if (sq > 1e-4f && sq <= 1.0f) return p / std::sqrt(sq);
    }
}

Quaternion RandomGenerator::Rotation() {
    // A uniform point of the 4D ball, pushed out to the sphere, is a uniform rotation.
    for (;;) {
        const Quaternion q(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        const float sq = Quaternion::Dot(q, q);
        if (sq > 1e-4f && sq <= 1.0f) {
            const float inv = 1.0f / std::sqrt(sq);
            return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
        }
    }
}

namespace {
RandomGenerator& Outside() {
    static RandomGenerator generator(0);
    return generator;
}
RandomGenerator* inUse = nullptr;
}  // namespace

RandomGenerator& Random::Generator() { return inUse ? *inUse : Outside(); }

RandomGenerator* Random::Use(RandomGenerator* generator) {
    RandomGenerator* before = inUse;
    inUse = generator;
    return before;
}

}  // namespace wob
