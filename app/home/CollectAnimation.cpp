/*
 * Plays a burst of icons that scatter around this object and then fly to a destination. Awake
 * makes a pool of hidden copies; Collect shows and moves them, and each is hidden again on
 * arrival, so later bursts reuse the same ones. Collect can be called directly, or OnEnable starts
 * it when `autoStart` is on. Completion runs on its own timer in CompleteAfter and is not
 * triggered by an arrival.
 */
#include "app/home/CollectAnimation.h"

#include <limits>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/math/Random.h"
#include "engine/tween/Tweens.h"
#include "progress/UserSettings.h"

namespace wob {

WOB_REGISTER(CollectAnimation);

void CollectAnimation::Serialize(Archive& ar) {
    ar.Field("target", target);
    ar.Field("amount", amount);
    ar.Field("radius", radius);
    ar.Field("autoStart", autoStart);
    ar.Field("completeEvent", completeEvent);
    ar.Field("stepEvent", stepEvent);
    ar.Field("moveSpeed", moveSpeed);
    ar.Field("delay", delay);
}

void CollectAnimation::Awake() {
    completeEvent.ownerName = "CollectAnimation on " + Name();
    stepEvent.ownerName = completeEvent.ownerName;
    if (transform().ChildCount() == 0) {
        Log::Warning("CollectAnimation on " + Name() + ": no icon to copy (it takes its first child)");
        return;
    }
    GameObject& icon = transform().GetChild(0)->gameObject();
    // The original serves only as a template: it is hidden and never joins `icons`.
    icon.SetActive(false);
    icons.clear();
    for (int i = 0; i < amount; ++i) {
        GameObject* copy = Instantiate(icon, &transform());
        if (!copy) continue;
        copy->SetActive(false);
        icons.emplace_back(&copy->transform());
    }
}

// With `autoStart` on, every enabling plays a burst, not just the first.
void CollectAnimation::OnEnable() {
    if (!autoStart) return;
    if (delay > 0.0f)
        StartRoutine(StartAfterDelay());
    else
        Collect(nullptr, nullptr, moveSpeed);
}

Routine CollectAnimation::StartAfterDelay() {
    co_await WaitForSecondsRealtime{delay};
    Collect(nullptr, nullptr, moveSpeed);
}

void CollectAnimation::Collect(std::function<void()> onComplete, std::function<void(float)> onStep, float speed) {
    const Vector3 destination = target ? target->Position() : transform().Position();
    if (!target) Log::Warning("CollectAnimation on " + Name() + ": no target; the icons gather where they start");
    // A speed of nothing would never arrive; the icons then land at once.
    const float distance = Vector3::Distance(transform().Position(), destination);
    // Under reduced motion the whole burst plays faster, every step in the same proportion.
    const float pace = UserSettings::MotionTime(1.0f);
    // Measured from this object and not from each scattered icon, so all flights last equally
    // long: 500 units at 1000 per second take 0.5 s.
    const float duration = (speed > 0.0f ? distance / speed : 0.0f) * pace;
    const int n = static_cast<int>(icons.size());
    // The callbacks hold Refs because the component or an icon may be destroyed in mid-flight;
    // `onStep` is called either way.
    Ref<CollectAnimation> self(this);
    for (int i = 0; i < n; ++i) {
        Transform* icon = icons[i].Get();
        if (!icon) continue;
        icon->gameObject().SetActive(true);
        icon->SetLocalPosition(Vector3::zero);
        // The scatter ends just as the first icon's flight delay runs out; later icons wait where
        // they were scattered.
        Tweens::LocalMove(*icon, Random::InsideUnitSphere() * radius, EXPLODE_TIME * pace);
        // 0 / 0 with a single icon: the step hears "not a number", as the layout's events expect.
        const float p = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1)
                              : std::numeric_limits<float>::quiet_NaN();
        Ref<Transform> iconRef(icon);
        Tweens::Move(*icon, destination, duration)
            .SetDelay((EXPLODE_TIME + ICON_STAGGER * static_cast<float>(i)) * pace)
            .OnComplete([self, iconRef, onStep, p] {
                if (onStep) onStep(p);
                if (CollectAnimation* fx = self.Get()) fx->stepEvent.Invoke(p);
                if (Transform* arrived = iconRef.Get()) arrived->gameObject().SetActive(false);
            });
    }
    // With 10 icons, a 0.5 s flight and a pace of 1 this waits 0.5 + 0.6 + 0.05 * 10 = 1.6 s. With
    // no icons the completion still comes.
    StartRoutine(CompleteAfter(duration + (EXPLODE_TIME + COMPLETE_PER_ICON * static_cast<float>(n)) * pace,
                               std::move(onComplete)));
}

// `onComplete` is taken by value so the suspended routine owns it during the wait; it runs before
// the layout's event.
Routine CollectAnimation::CompleteAfter(float seconds, std::function<void()> onComplete) {
    co_await WaitForSecondsRealtime{seconds};
    if (onComplete) onComplete();
    completeEvent.Invoke();
}

}  // namespace wob
