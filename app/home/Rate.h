#pragma once
#include <string>

#include "engine/device/Language.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace wob {

// The rating prompt: shown on the home screen once in a profile's life, when the player is on
// level 8. Up to three stars thank the player; four or five open the game's store page.
class Rate final : public Component {
    WOB_COMPONENT(Rate)
public:
    static constexpr const char* RATE_SHOWED_KEY = "RATE_SHOWED_KEY";
    static constexpr int PROMPT_LEVEL = 8;
    static constexpr const char* THANKS = Translatable("Thank for rating!");

    // Its children are the star buttons in order; each star's first child is its filled face.
    Ref<Transform> starGroup;
    Ref<GameObject> content;
    // The last star clicked, from 0; no click counts as the first star.
    int result = 0;
    // The data asset with the store page's address.
    std::string storePage = "StorePage";

    void OnStarClick(int index);
    void OnRateClick();
    // Puts the prompt away without rating; it does not come back.
    void OnLaterClick();

    void Start() override;
    void Serialize(Archive& ar) override;

private:
    void OpenStorePage() const;
};

}  // namespace wob
