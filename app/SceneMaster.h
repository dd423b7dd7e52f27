#pragma once
#include "app/LoadingPanel.h"
#include "app/SceneID.h"
#include "foundation/Singleton.h"

namespace wob {

// Screen navigation: screens open over the run scene and close again by name, and every way
// back to play reloads the run scene alone. Also owns the loading overlay. None of the calls
// wait: loads and unloads are carried out at the end of the frame.
class SceneMaster final : public Singleton<SceneMaster> {
    WOB_COMPONENT(SceneMaster)
public:
    // Below this screen width (in density-independent units) a banner is 50 units tall.
    static constexpr float BANNER_WIDE_SCREEN_DP = 720.0f;

    Ref<LoadingPanel> loadingPanel;
    float showLoadingTime = 0.0f;

    void OpenScene(SceneID scene);
    void CloseScene(SceneID scene);
    void ReloadScene(SceneID scene);

    // The overlay for `time` seconds of physics steps: the shield when `useShield`, else the
    // loading picture.
    void ShowLoading(float time, bool useShield);
    // Fades the overlay out over 0.2 s, then hides it.
    void HideLoading();
    // Sizes the banner strip for this screen and shows it.
    void ShowBannerShield();

    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace wob
