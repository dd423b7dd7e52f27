#include "app/settings/ComfortPanel.h"

#include <cstdio>

#include "app/SoundControl.h"
#include "engine/core/Archive.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActions.h"
#include "progress/UserSettings.h"
#include "run/controller/Character.h"

namespace wob {

WOB_REGISTER(ComfortPanel);
WOB_UI_ACTION(ComfortPanel, CycleSensitivity);
WOB_UI_ACTION(ComfortPanel, ToggleReducedMotion);
WOB_UI_ACTION(ComfortPanel, ToggleVibrate);

namespace {
const char* OnOff(bool on) { return on ? "OUI" : "NON"; }
void Click() {
    if (SoundControl* sound = SoundControl::Instance.Get()) sound->klik();
}
}  // namespace

void ComfortPanel::Serialize(Archive& ar) {
    ar.Field("sensitivityText", sensitivityText);
    ar.Field("motionText", motionText);
    ar.Field("vibrateText", vibrateText);
}

void ComfortPanel::OnEnable() { Refresh(); }

float ComfortPanel::NextSensitivity(float current) {
    for (float step : SENSITIVITY_STEPS)
        if (step > current + 0.01f) return step;
    return SENSITIVITY_STEPS[0];
}

std::string ComfortPanel::FactorText(float factor) {
    char text[16];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(factor));
    return text;
}

void ComfortPanel::CycleSensitivity() {
    Click();
    UserSettings::SetSteerSensitivity(NextSensitivity(UserSettings::SteerSensitivity()));
    // The runner of this run steers with the new factor from the next frame.
    if (Character* runner = FindObjectOfType<Character>()) runner->steerSensitivity = UserSettings::SteerSensitivity();
    Refresh();
}

void ComfortPanel::ToggleReducedMotion() {
    Click();
    UserSettings::SetReducedMotion(!UserSettings::ReducedMotion());
    Refresh();
}

void ComfortPanel::ToggleVibrate() {
    Click();
    UserSettings::SetVibrateOn(!UserSettings::VibrateOn());
    Refresh();
}

void ComfortPanel::Refresh() {
    if (Text* label = sensitivityText.Get())
        label->text = "SENSIBILITÉ ×" + FactorText(UserSettings::SteerSensitivity());
    if (Text* label = motionText.Get())
        label->text = std::string("MOUVEMENTS RÉDUITS : ") + OnOff(UserSettings::ReducedMotion());
    if (Text* label = vibrateText.Get()) label->text = std::string("VIBRATIONS : ") + OnOff(UserSettings::VibrateOn());
}

}  // namespace wob
