#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace wob {

// A second place for an interface element, taken while its canvas is at least `fromAspect`
// times as wide as it is tall: the element keeps the place it was authored in (for a phone held
// upright) and moves to this one in a wider window, and back when the window narrows again.
class AspectLayout final : public Component {
    WOB_COMPONENT(AspectLayout)
public:
    float fromAspect = 1.0f;
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};

    // This place is the one in use.
    bool InUse() const { return state_ == State::Wide; }
    // Takes the place that suits the canvas's shape now.
    void Apply();

    void Awake() override;
    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }
    void Serialize(Archive& ar) override;

private:
    enum class State { Unset, Authored, Wide };
    struct Place {
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    Place authored_{};
    State state_ = State::Unset;
};

}  // namespace wob
