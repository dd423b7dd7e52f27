#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace wob {

class Text;

// The player's rows of a settings panel: steering sensitivity (a press steps through
// `SENSITIVITY_STEPS` and wraps), reduced motion and vibration switches, and the language (the
// system's, then each language with a catalogue, in turn). Each press writes its setting at
// once and the labels show the stored values.
class ComfortPanel final : public Component {
    WOB_COMPONENT(ComfortPanel)
public:
    static constexpr float SENSITIVITY_STEPS[] = {0.5f, 0.75f, 1.0f, 1.5f, 2.0f};

    Ref<Text> sensitivityText;
    Ref<Text> motionText;
    Ref<Text> vibrateText;
    Ref<Text> languageText;

    void CycleSensitivity();
    void ToggleReducedMotion();
    void ToggleVibrate();
    void CycleLanguage();
    // Rewrites the labels from the store.
    void Refresh();

    // The step after `current` (the first step above it, wrapping to the smallest).
    static float NextSensitivity(float current);
    // "1", "1.5", "0.75": the factor as the label shows it.
    static std::string FactorText(float factor);
    // A language's own name ("ENGLISH", "FRANÇAIS"); the system's choice for an empty code.
    static std::string LanguageName(const std::string& code);

    void OnEnable() override;
    void Serialize(Archive& ar) override;
};

}  // namespace wob
