#pragma once
#include <any>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "foundation/GameEvent.h"

namespace wob {

class CanvasGroup;
class Image;

// The chapter of numbered level dots: which levels of this chapter are passed, the current
// one, those to come, and the special one that ends the chapter, joined by a line filled up
// to the current dot. At a level's end the current dot pulses and turns passed.
//
// A dot's children, by index: 0 marker of a level to come, 1 of a passed level, 2 of the
// current level, 3 the number label, 4 the marker of a special level.
class LevelBar final : public Component {
    WOB_COMPONENT(LevelBar)
public:
    static constexpr int TO_COME = 0;
    static constexpr int PASSED = 1;
    static constexpr int CURRENT = 2;
    static constexpr float PULSE_DELAY = 1.0f;
    static constexpr float PULSE_TIME = 0.35f;
    static constexpr float PULSE_FROM = 0.9f;
    static constexpr float PULSE_TO = 1.1f;
    static constexpr float HIDE_TIME = 0.4f;

    Ref<CanvasGroup> canvasGroup;
    Ref<GameObject> dotGroup;
    Ref<Image> fill;
    int startAppearLevel = 1;
    int dotAmount = 1;
    int chapterIndex = 0;
    // Seconds the bar stays after the level-end pulse before it fades away; 0 keeps it.
    float hideAfterEnd = 0.0f;

    // Lays the dots out for `level` (0 or below shows as level 1).
    void Init(int level);
    static void SetStatus(GameObject& dot, int status);
    static void SetSpecial(GameObject& dot, bool isSpecial);
    // The line's share up to the current dot: 0 with fewer than two dots.
    static float FillFor(int level, int dotAmount);

    void OnLevelWarmup(GameEvent Event_Type, Component* Sender, const std::any& Param);
    void OnLevelStart(GameEvent Event_Type, Component* Sender, const std::any& Param);
    void OnLevelEnd(GameEvent Event_Type, Component* Sender, const std::any& Param);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Serialize(Archive& ar) override;
};

}  // namespace wob
