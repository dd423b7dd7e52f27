/*
 * Builds and samples curves of cubic Hermite segments. Both constructors and the factory functions
 * go through `SetKeys`, which drops NaN times and sorts; `AddKey` then inserts in place.
 * `Evaluate` relies on that order for its binary search.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/log/Log.h"

namespace wob {

namespace {
// Compares time alone, so keys of equal time count as equivalent and keep their insertion order.
bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) { SetKeys(std::vector<Keyframe>(keys)); }

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero in the slope below.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    // With both inner tangents equal to the chord's slope, the cubic reduces to a straight line:
    // from (0, 0) to (2, 10) both are 5.
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, slope), Keyframe(timeEnd, valueEnd, slope, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, 0.0f), Keyframe(timeEnd, valueEnd, 0.0f, 0.0f)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    const Keyframe& first = keys_.front();
    const Keyframe& last = keys_.back();
    // The NaN test is needed because NaN fails both range checks; the search would then return the
    // end, and `*next` would read past the keys.
    if (std::isnan(time) || time <= first.time) return first.value;
    if (time >= last.time) return last.value;

    // First key strictly after `time`; the one before it starts the segment.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), Keyframe(time, 0.0f), EarlierKey);
    // The range checks above ensure a key on both sides of `time`. Where keys share a time, the
    // last of them starts the segment, which lets a curve jump.
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    const float span = k1.time - k0.time;
    if (!(span > 0.0f) || !std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

    const float s = (time - k0.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are per unit of time while `s` runs from 0 to 1, hence the factor `span`. At s =
    // 0.5 the weights are 0.5, 0.125, 0.5 and -0.125, so flat tangents give the mean of both
    // values.
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (std::isnan(key.time)) {
        Log::Error("AnimationCurve: ignored a key whose time is not a number");
        return -1;
    }
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), key, EarlierKey);
    const auto inserted = keys_.insert(at, key);
    return static_cast<int>(inserted - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) return;
    keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    // A NaN time would break the ordering every look-up relies on.
    const auto bad = std::remove_if(keys_.begin(), keys_.end(), [](const Keyframe& k) { return std::isnan(k.time); });
    if (bad != keys_.end()) {
        // The count must be taken before the erase, which invalidates `bad`.
        Log::Error("AnimationCurve: dropped " + std::to_string(keys_.end() - bad) + " key(s) whose time is not a number");
        keys_.erase(bad, keys_.end());
    }
    std::stable_sort(keys_.begin(), keys_.end(), EarlierKey);
}

}  // namespace wob
