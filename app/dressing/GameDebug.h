#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/device/DebugUi.h"

namespace wob {

// The debug overlay: the smoothed frame time at the top left, and Prev/Next buttons at the
// bottom corners that move the profile a level down or up and restart the run there. Drawn
// only while `debug` is on; F3 switches it, and `--debug` starts the game with it on.
class GameDebug final : public Component {
    WOB_COMPONENT(GameDebug)
public:
    static constexpr int BUTTON_FONT_SIZE = 50;
    static constexpr float BUTTON_WIDTH = 150.0f;
    static constexpr float BUTTON_HEIGHT = 70.0f;

    bool debug = false;
    // Smoothed real frame time, in seconds.
    float deltaTime = 0.0f;

    // Whether overlays made from now on in the current engine start shown (the command line's
    // `--debug`).
    static void ShowAtStart(bool show);

    // "16.7 ms (60 fps)" for 1/60 s; a frame time of 0 reads 0 fps.
    static std::string FrameLabel(float seconds);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Serialize(Archive& ar) override;

private:
    void Draw();
    static void StepLevel(int by);
    DrawerId drawer_;
};

}  // namespace wob
