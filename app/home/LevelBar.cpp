/*
 * Lays out one chapter of level dots from the profile's level and animates the end of a level.
 * Start calls Init once, which numbers the dots, sets their markers and fills the line; events do
 * not lay the bar out again. OnLevelEnd relies on the markers Init left behind to find the current
 * dot. The event listeners live only between OnEnable and OnDisable.
 */
#include "app/home/LevelBar.h"

#include <algorithm>
#include <string>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "foundation/EventManager.h"
#include "progress/Profile.h"

namespace wob {

WOB_REGISTER(LevelBar);

namespace {
// Null past the last child, so a dot built with fewer children just lacks those markers.
GameObject* Child(GameObject& dot, int index) {
    Transform& t = dot.transform();
    return index < t.ChildCount() ? &t.GetChild(index)->gameObject() : nullptr;
}
void ShowChild(GameObject& dot, int index, bool show) {
    if (GameObject* child = Child(dot, index)) child->SetActive(show);
}
}  // namespace

void LevelBar::Serialize(Archive& ar) {
    ar.Field("canvasGroup", canvasGroup);
    ar.Field("dotGroup", dotGroup);
    ar.Field("fill", fill);
    ar.Field("startAppearLevel", startAppearLevel);
    ar.Field("dotAmount", dotAmount);
    ar.Field("chapterIndex", chapterIndex);
    ar.Field("hideAfterEnd", hideAfterEnd);
}

void LevelBar::Start() {
    if (Profile::IsShuttingDown()) return;
    if (Profile* profile = Profile::Instance()) Init(profile->Level());
}

void LevelBar::OnEnable() {
    if (EventManager::IsShuttingDown()) return;
    EventManager* bus = EventManager::Instance();
    if (!bus) return;
    bus->AddListener(GameEvent::OnLevelWarmup, OnEvent(this, &LevelBar::OnLevelWarmup));
    bus->AddListener(GameEvent::OnLevelStart, OnEvent(this, &LevelBar::OnLevelStart));
    bus->AddListener(GameEvent::OnLevelEnd, OnEvent(this, &LevelBar::OnLevelEnd));
}

void LevelBar::OnDisable() {
    if (EventManager::IsShuttingDown()) return;
    EventManager* bus = EventManager::Instance();
    if (!bus) return;
    bus->RemoveEvent(GameEvent::OnLevelWarmup, OnEvent(this, &LevelBar::OnLevelWarmup));
    bus->RemoveEvent(GameEvent::OnLevelStart, OnEvent(this, &LevelBar::OnLevelStart));
    bus->RemoveEvent(GameEvent::OnLevelEnd, OnEvent(this, &LevelBar::OnLevelEnd));
}

// With 5 dots, level 7 gives (6 % 5) / 4 = 0.25, level 5 gives 1 and level 6 starts again at 0.
// Fewer than two dots would divide by zero or less.
float LevelBar::FillFor(int level, int dots) {
    if (dots < 2) return 0.0f;
    level = std::max(level, 1);
    return static_cast<float>((level - 1) % dots) / static_cast<float>(dots - 1);
}

void LevelBar::Init(int level) {
    level = std::max(level, 1);
    // Below `startAppearLevel` the whole object is switched off, though the dots are still laid
    // out.
    gameObject().SetActive(startAppearLevel <= level);
    GameObject* group = dotGroup.Get();
    if (!group) {
        Log::Error("Error: dotGroup is null!");
        return;
    }
    Transform& dots = group->transform();
    // Replaces any loaded `dotAmount` with the real number of dots; at least 1, since it divides
    // below.
    dotAmount = std::max(dots.ChildCount(), 1);
    chapterIndex = (level - 1) / dotAmount;
    for (int i = 0; i < dots.ChildCount(); ++i) {
        GameObject& dot = dots.GetChild(i)->gameObject();
        GameObject* label = Child(dot, 3);
        Text* number = label ? label->GetComponent<Text>() : nullptr;
        if (!number) continue;
        // With 5 dots and level 7, `chapterIndex` is 6 / 5 = 1 and the dots read 6 to 10: 6 is
        // passed, 7 is current and 10 is special.
        const int n = dotAmount * chapterIndex + i + 1;
        number->text = std::to_string(n);
        SetStatus(dot, n == level ? CURRENT : (n < level ? PASSED : TO_COME));
        SetSpecial(dot, n % dotAmount == 0);
    }
    if (Image* line = fill.Get()) line->fillAmount = FillFor(level, dots.ChildCount());
}

// The status values double as child indices, so exactly one of the three markers is switched on.
void LevelBar::SetStatus(GameObject& dot, int status) {
    ShowChild(dot, 0, status == TO_COME);
    ShowChild(dot, 1, status == PASSED);
    ShowChild(dot, 2, status == CURRENT);
}

// The special marker takes the place of the number, so the two are never switched on together.
void LevelBar::SetSpecial(GameObject& dot, bool isSpecial) {
    ShowChild(dot, 3, !isSpecial);
    ShowChild(dot, 4, isSpecial);
}

// This handler and the next do nothing but are registered in OnEnable and OnDisable; removing one
// means removing those lines too.
void LevelBar::OnLevelWarmup(GameEvent, Component*, const std::any&) {}
void LevelBar::OnLevelStart(GameEvent, Component*, const std::any&) {}

void LevelBar::OnLevelEnd(GameEvent, Component*, const std::any&) {
    CanvasGroup* group = canvasGroup.Get();
    // Without a canvas group the pulse below is skipped as well.
    if (!group) return;
    group->gameObject().SetActive(true);
    if (hideAfterEnd > 0.0f) {
        // Stops a fade left from an earlier level end, which would otherwise pull the alpha down
        // again.
        Tweens::KillTweensOf(group);
        group->alpha = 1.0f;
        Ref<GameObject> shown = &group->gameObject();
        // Starts once the pulse is over: a `hideAfterEnd` of 2 waits 1 + 0.35 + 2 = 3.35 s, and
        // the bar is gone at 3.75 s.
        Tweens::Fade(*group, 0.0f, HIDE_TIME)
            .SetDelay(PULSE_DELAY + PULSE_TIME + hideAfterEnd)
            .OnComplete([shown] {
                if (GameObject* g = shown.Get()) g->SetActive(false);
            });
    }
    GameObject* dots = dotGroup.Get();
    if (!dots) return;
    for (int i = 0; i < dots->transform().ChildCount(); ++i) {
        GameObject& dot = dots->transform().GetChild(i)->gameObject();
        GameObject* current = Child(dot, CURRENT);
        // The current dot is known by its visible marker and not by the profile's level, which may
        // already have moved on.
        if (!current || !current->ActiveSelf()) continue;
        Ref<GameObject> dotRef = &dot;
        // The dot shrinks at once and holds that size through the delay before it grows.
        dot.transform().SetLocalScale(Vector3::one * PULSE_FROM);
        Tweens::Scale(dot.transform(), PULSE_TO, PULSE_TIME)
            .SetDelay(PULSE_DELAY)
            .SetEase(Ease::InOutBack)
            .OnComplete([dotRef] {
                // The markers swap only when the pulse ends, and the dot may have been destroyed
                // by then.
                if (GameObject* d = dotRef.Get()) {
                    ShowChild(*d, PASSED, true);
                    ShowChild(*d, CURRENT, false);
                }
            });
    }
}

}  // namespace wob
