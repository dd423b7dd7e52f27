#pragma once
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace wob {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    // Slopes (value per unit of time) arriving at and leaving the key. An infinite tangent makes
    // the segment a step that holds the earlier key's value.
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float in, float out)
        : time(time_), value(value_), inTangent(in), outTangent(out) {}
};

// A value over time made of cubic Hermite segments between keys, held flat before the first key
// and after the last. Keys are kept sorted by time.
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Equal start and end times give a single key at the start.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // No keys gives 0; one key gives its value everywhere; NaN reads as the first key's time.
    float Evaluate(float time) const;

    // Inserts in time order (after keys of equal time) and returns the new key's index, or -1
    // (with a log line) for a key whose time is NaN.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Out-of-range indices are ignored.
    void RemoveKey(int index);
    // Sorts by time; keys whose time is NaN are dropped with a log line.
    void SetKeys(std::vector<Keyframe> keys);
    const std::vector<Keyframe>& Keys() const { return keys_; }
    int Length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const { return keys_[static_cast<std::size_t>(index)]; }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace wob
