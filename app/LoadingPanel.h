#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace wob {

// The full-screen overlay that covers scene changes: a loading picture, or a touch shield
// that only blocks input, faded as one group. It outlives every scene change.
class LoadingPanel final : public Component {
    WOB_COMPONENT(LoadingPanel)
public:
    Ref<CanvasGroup> fadeGroup;
    Ref<GameObject> loadingObject;
    Ref<GameObject> shieldObject;
    Ref<RectTransform> bannerShield;

    void Serialize(Archive& ar) override;
    void Awake() override;
};

}  // namespace wob
