/*
 * Shows a frame-time readout and two level buttons through the engine's debug drawing. Awake
 * registers a drawer that calls Draw, Update smooths the frame time and reads the toggle key, and
 * OnDestroy takes the drawer away again. The smoothing also runs while the overlay is hidden, so
 * the readout has usually settled by the time it is switched on.
 */
#include "app/dressing/GameDebug.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/SceneID.h"
#include "app/SceneMaster.h"
#include "engine/core/Archive.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Time.h"
#include "engine/device/DebugUi.h"
#include "engine/input/Input.h"
#include "progress/Profile.h"

namespace wob {

WOB_REGISTER(GameDebug);

namespace {
// Set by the command line before the first scene loads, for that engine.
const EngineLocal<bool> showAtStart{"GameDebug.showAtStart", false};
}  // namespace

void GameDebug::ShowAtStart(bool show) {
    if (bool* value = showAtStart.TryGet())
        *value = show;
    else
        Log::Error("GameDebug::ShowAtStart: no engine running to show the overlay in");
}

void GameDebug::Serialize(Archive& ar) {
    ar.Field("debug", debug);
    ar.Field("deltaTime", deltaTime);
}

void GameDebug::Awake() {
    // The flag can only switch the overlay on; a `debug` already true stays true without it.
    if (showAtStart) debug = true;
    drawer_ = Engine::Current().Service<DebugUi>().AddDrawer(*this, [this] { Draw(); });
}

void GameDebug::OnDestroy() {
    // The drawer's callback holds `this`, so it must be removed before the component goes; with no
    // current engine there is nothing to remove it from.
    if (Engine* engine = Engine::TryCurrent(); engine && drawer_) engine->Service<DebugUi>().RemoveDrawer(drawer_);
    drawer_ = {};
}

void GameDebug::Update() {
    // Moves a tenth of the way to the newest frame: from 0.020 s, one frame of 0.030 s gives 0.021
    // s.
    deltaTime += (Time::UnscaledDeltaTime() - deltaTime) * 0.1f;
    if (Input::GetKeyDown(KeyCode::F3)) debug = !debug;
}

std::string GameDebug::FrameLabel(float seconds) {
    const float fps = seconds > 0.0f ? 1.0f / seconds : 0.0f;
    return fmt::format("{:.1f} ms ({:.0f} fps)", seconds * 1000.0f, fps);
}

void GameDebug::Draw() {
    if (!debug) return;
    const int width = DebugUi::ScreenWidth(), height = DebugUi::ScreenHeight();
    // Two percent of the height in whole pixels: 1080 gives 21.
    const int h = (2 * height) / 100;
    DebugLabelStyle style;
    style.fontSize = h;
    style.textColor = Color(0.0f, 0.0f, 0.5f, 1.0f);
    style.alignment = DebugAnchor::UpperLeft;
    style.background = Color(1.0f, 1.0f, 1.0f, 0.75f);
    DebugUi::Label({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(h)}, FrameLabel(deltaTime), style);
    DebugUi::SetButtonFontSize(BUTTON_FONT_SIZE);
    const float bottom = static_cast<float>(height) - BUTTON_HEIGHT;
    if (DebugUi::Button({static_cast<float>(width) - BUTTON_WIDTH, bottom, BUTTON_WIDTH, BUTTON_HEIGHT}, "Next"))
        StepLevel(+1);
    if (DebugUi::Button({0.0f, bottom, BUTTON_WIDTH, BUTTON_HEIGHT}, "Prev")) StepLevel(-1);
}

// The level is stored before the reload, so the restarted scene can read it. Stepping down from
// level 1 stays at 1 but still reloads.
void GameDebug::StepLevel(int by) {
    if (Profile::IsShuttingDown()) return;
    Profile* profile = Profile::Instance();
    if (!profile) return;
    // Never below the first level.
    profile->SetLevel(std::max(1, profile->Level() + by));
    if (SceneMaster::IsShuttingDown()) return;
    if (SceneMaster* navigator = SceneMaster::Instance()) navigator->ReloadScene(SceneID::Gameplay);
}

}  // namespace wob
