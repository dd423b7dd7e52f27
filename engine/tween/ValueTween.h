#pragma once
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

namespace wob {

// How a value type blends and how a relative end is added. Unclamped on purpose: OutBack and
// the elastic curves overshoot their end and the value follows them.
template <class T>
struct TweenValueTraits {
    static T Blend(const T& from, const T& to, float t) { return from + (to - from) * t; }
    static T Offset(const T& start, const T& by) { return start + by; }
};

template <>
struct TweenValueTraits<Quaternion> {
    static Quaternion Blend(const Quaternion& from, const Quaternion& to, float t) {
        return Quaternion::SlerpUnclamped(from, to, t);
    }
    static Quaternion Offset(const Quaternion& start, const Quaternion& by) { return start * by; }
};

template <class T>
inline constexpr bool IsTweenValue = std::is_same_v<T, float> || std::is_same_v<T, Vector2> ||
                                     std::is_same_v<T, Vector3> || std::is_same_v<T, Color> ||
                                     std::is_same_v<T, Quaternion>;

// A value read through a getter when the tween starts and written through a setter each step.
template <class T>
class ValueTween final : public Tween {
    static_assert(IsTweenValue<T>, "tweens animate float, Vector2, Vector3, Color or Quaternion");

public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTween(Getter getter, Setter setter, T end, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), endSetting_(end), end_(end) {}

protected:
    void Startup() override {
        // Checked again here and below: a callback earlier in the same step may have unloaded
        // the scene that held the target, and the getter would then read freed memory.
        if (TargetGone()) return;
        start_ = getter_();
        end_ = IsRelative() ? TweenValueTraits<T>::Offset(start_, endSetting_) : endSetting_;
    }
    void Render(long long, float easedT) override {
        if (TargetGone()) return;
        setter_(TweenValueTraits<T>::Blend(start_, end_, easedT));
    }

private:
    Getter getter_;
    Setter setter_;
    T endSetting_;
    T start_{};
    T end_;
};

}  // namespace wob
