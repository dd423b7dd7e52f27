/*
 * Opens, closes and reloads screens by turning a SceneID into a scene name for the SceneManager,
 * and runs the one loading overlay made in Awake. ShowLoading fills the overlay and starts a
 * countdown, FixedUpdate empties it when the time is up, and HideLoading fades it and switches its
 * root off. Without an overlay those calls do nothing, while scene changes still work.
 */
#include "app/SceneMaster.h"

#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Time.h"
#include "engine/device/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/scenes/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiTweens.h"

namespace wob {

WOB_REGISTER(SceneMaster);

void SceneMaster::Awake() {
    GameObject* tpl = Resources::LoadTemplate("LoadingPanel");
    if (!tpl) {
        Log::Warning("SceneMaster: no \"LoadingPanel\" template; scene changes show no overlay");
        return;
    }
    GameObject* overlay = Instantiate(*tpl);
    if (!overlay) return;
    loadingPanel = overlay->GetComponent<LoadingPanel>();
    if (!loadingPanel) {
        Log::Warning("SceneMaster: the \"LoadingPanel\" template has no LoadingPanel component on its root");
        // The instance has no use without its component, so it is removed rather than left in the
        // scene.
        Object::Destroy(overlay);
    }
}

void SceneMaster::OpenScene(SceneID scene) { SceneManager::LoadSceneAsync(SceneName(scene), LoadSceneMode::Additive); }

void SceneMaster::CloseScene(SceneID scene) {
    const std::string name = SceneName(scene);
    // Unloads only what is loaded: a screen that is not open matches nothing and the call has no
    // effect.
    for (int i = 0; i < SceneManager::sceneCount(); ++i)
        if (SceneManager::GetSceneAt(i).name == name) SceneManager::UnloadSceneAsync(name);
}

void SceneMaster::ReloadScene(SceneID scene) { SceneManager::LoadSceneAsync(SceneName(scene), LoadSceneMode::Single); }

void SceneMaster::ShowLoading(float time, bool useShield) {
    LoadingPanel* panel = loadingPanel.Get();
    if (!panel) return;
    panel->gameObject().SetActive(true);
    if (GameObject* picture = panel->loadingObject.Get()) picture->SetActive(!useShield);
    if (GameObject* shield = panel->shieldObject.Get()) shield->SetActive(useShield);
    if (CanvasGroup* group = panel->fadeGroup.Get()) {
        // A fade left over from HideLoading would go on lowering the alpha, and its completion
        // would switch off the overlay just shown.
        Tweens::KillTweensOf(group);
        group->alpha = 1.0f;
    }
    showLoadingTime = time;
}

// The countdown hides the picture and the shield but leaves the root active until HideLoading.
// With a time of 0.05 and steps of 0.02 it runs 0.03, 0.01, -0.01, so they go on the third step.
void SceneMaster::FixedUpdate() {
    LoadingPanel* panel = loadingPanel.Get();
    if (!panel || !panel->gameObject().ActiveSelf()) return;
    showLoadingTime -= Time::FixedDeltaTime();
    if (showLoadingTime < 0.0f) {
        if (GameObject* picture = panel->loadingObject.Get()) picture->SetActive(false);
        if (GameObject* shield = panel->shieldObject.Get()) shield->SetActive(false);
    }
}

void SceneMaster::HideLoading() {
    LoadingPanel* panel = loadingPanel.Get();
    if (!panel) return;
    CanvasGroup* group = panel->fadeGroup.Get();
    if (!group) {
        // With no group to fade, the overlay goes at once.
        panel->gameObject().SetActive(false);
        return;
    }
    Tweens::KillTweensOf(group);
    // The callback runs after the fade, when the panel may already be gone, so it holds a Ref it
    // can check instead of a raw pointer.
    Ref<GameObject> root = &panel->gameObject();
    Tweens::Fade(*group, 0.0f, 0.2f).OnComplete([root] {
        if (GameObject* go = root.Get()) go->SetActive(false);
    });
}

void SceneMaster::ShowBannerShield() {
    LoadingPanel* panel = loadingPanel.Get();
    if (!panel) return;
    RectTransform* strip = panel->bannerShield.Get();
    if (!strip) return;
    // A screen that reports no density is taken as the baseline phone rather than divided by 0.
    const float dpi = Screen::dpi > 0.0f ? Screen::dpi : 160.0f;
    // Density 160 is one pixel per unit. A screen 1080 wide at 480 dpi has scale 3 and 360 units,
    // so the strip is 50 * 3 = 150 high; one 1600 wide at 320 dpi has 800 units and gets 90 * 2 =
    // 180. Exactly 720 units still counts as narrow.
    const float scale = dpi / 160.0f;
    const float widthDp = static_cast<float>(Screen::width) / scale;
    const float height = (widthDp > BANNER_WIDE_SCREEN_DP ? 90.0f : 50.0f) * scale;
    strip->sizeDelta = Vector2{strip->sizeDelta.x, height};
    strip->gameObject().SetActive(true);
}

}  // namespace wob
