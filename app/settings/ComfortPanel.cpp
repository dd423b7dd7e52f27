/*
 * Turns each button press into a change in the user settings and then redraws the labels from
 * those settings, so the labels hold no state of their own. Sensitivity and language step round a
 * list, while the other two flip a switch. Two presses reach beyond the store: sensitivity also
 * goes to the live runner, and language to the translator, which must switch before Refresh builds
 * the labels.
 */
#include "app/settings/ComfortPanel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "app/SoundControl.h"
#include "engine/core/Archive.h"
#include "engine/core/Engine.h"
#include "engine/device/Language.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActions.h"
#include "progress/UserSettings.h"
#include "run/controller/Character.h"

namespace wob {

WOB_REGISTER(ComfortPanel);
WOB_UI_ACTION(ComfortPanel, CycleSensitivity);
WOB_UI_ACTION(ComfortPanel, ToggleReducedMotion);
WOB_UI_ACTION(ComfortPanel, ToggleVibrate);
WOB_UI_ACTION(ComfortPanel, CycleLanguage);

namespace {
std::string OnOff(bool on) { return Language::Tr(on ? "ON" : "OFF"); }
}  // namespace

void ComfortPanel::Serialize(Archive& ar) {
    ar.Field("sensitivityText", sensitivityText);
    ar.Field("motionText", motionText);
    ar.Field("vibrateText", vibrateText);
    ar.Field("languageText", languageText);
}

void ComfortPanel::OnEnable() { Refresh(); }

float ComfortPanel::NextSensitivity(float current) {
    // Needs the steps in ascending order. The 0.01 margin keeps a value stored a hair under a step
    // from landing on that same step. So 1.0 gives 1.5, 0.6 gives 0.75, and 2.0 finds nothing
    // higher and wraps to 0.5.
    for (float step : SENSITIVITY_STEPS)
        if (step > current + 0.01f) return step;
    return SENSITIVITY_STEPS[0];
}

std::string ComfortPanel::FactorText(float factor) {
    char text[16];
    // %g drops trailing zeros and keeps at most six significant digits, which fits the 16 bytes
    // even with a sign and exponent.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(factor));
    return text;
}

void ComfortPanel::CycleSensitivity() {
    SoundControl::Click();
    UserSettings::SetSteerSensitivity(NextSensitivity(UserSettings::SteerSensitivity()));
    // The runner of this run steers with the new factor from the next frame.
    if (Character* runner = FindObjectOfType<Character>()) runner->steerSensitivity = UserSettings::SteerSensitivity();
    Refresh();
}

void ComfortPanel::ToggleReducedMotion() {
    SoundControl::Click();
    UserSettings::SetReducedMotion(!UserSettings::ReducedMotion());
    Refresh();
}

void ComfortPanel::ToggleVibrate() {
    SoundControl::Click();
    UserSettings::SetVibrateOn(!UserSettings::VibrateOn());
    Refresh();
}

std::string ComfortPanel::LanguageName(const std::string& code) {
    if (code.empty()) return Language::Tr("SYSTEM");
    if (code == "en") return "ENGLISH";
    if (code == "fr") return "FRANÇAIS";
    std::string name = code;
    // The cast to unsigned char matters: toupper has undefined behaviour for a negative char.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

void ComfortPanel::CycleLanguage() {
    SoundControl::Click();
    // The system's language first, then each one there is a catalogue for.
    std::vector<std::string> choices{""};
    for (const std::string& code : Language::Available()) choices.push_back(code);
    const auto at = std::find(choices.begin(), choices.end(), UserSettings::LanguageCode());
    // The last entry, or a stored code that is not in the list, leads back to the front. With en
    // and fr available, en leads to fr and fr to the system's choice. The end test comes first
    // because at + 1 is not valid there.
    const std::string next = at == choices.end() || at + 1 == choices.end() ? choices.front() : *(at + 1);
    UserSettings::SetLanguageCode(next);
    Language::Use(next);
    Refresh();
}

void ComfortPanel::Refresh() {
    if (Text* label = sensitivityText.Get())
        label->text = Language::Tr("SENSITIVITY {}", "×" + FactorText(UserSettings::SteerSensitivity()));
    if (Text* label = motionText.Get())
        label->text = Language::Tr("REDUCED MOTION: {}", OnOff(UserSettings::ReducedMotion()));
    if (Text* label = vibrateText.Get()) label->text = Language::Tr("VIBRATION: {}", OnOff(UserSettings::VibrateOn()));
    if (Text* label = languageText.Get())
        label->text = Language::Tr("LANGUAGE: {}", LanguageName(UserSettings::LanguageCode()));
}

}  // namespace wob
