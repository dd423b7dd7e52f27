#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/UiEvent.h"

namespace wob {

// Flying icons: a burst of copies of the first child that then fly one after another to
// `target` (a gem counter, say), each arrival raising a step, the whole flight a completion.
class CollectAnimation final : public Component {
    WOB_COMPONENT(CollectAnimation)
public:
    // Seconds of the burst before the icons set off.
    static constexpr float EXPLODE_TIME = 0.6f;
    // Each icon leaves this much after the one before it.
    static constexpr float ICON_STAGGER = 0.08f;
    // The completion waits this much per icon after the flight.
    static constexpr float COMPLETE_PER_ICON = 0.05f;

    Ref<Transform> target;
    int amount = 10;
    float radius = 10.0f;
    bool autoStart = false;
    UiEvent<> completeEvent;
    UiEvent<float> stepEvent;
    float moveSpeed = 1000.0f;
    float delay = 0.0f;
    std::vector<Ref<Transform>> icons;

    // `onStep` gets i / (N − 1) as icon i arrives (not a number with one icon).
    void Collect(std::function<void()> onComplete, std::function<void(float)> onStep, float moveSpeed);

    void Awake() override;
    void OnEnable() override;
    void Serialize(Archive& ar) override;

private:
    Routine StartAfterDelay();
    Routine CompleteAfter(float seconds, std::function<void()> onComplete);
};

}  // namespace wob
