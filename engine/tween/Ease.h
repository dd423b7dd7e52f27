#pragma once
#include <string>
#include <string_view>

namespace wob {

class Archive;

// Easing curves by name. The numeric order is not a content format: content files name eases
// ("OutBack") and load them with EaseFromName or EaseField.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

inline constexpr int EASE_COUNT = static_cast<int>(Ease::InOutBounce) + 1;

// The eased fraction for x = elapsed / duration. x is clamped to [0, 1] first; Back and Elastic
// may leave [0, 1] in between, but every curve gives exactly 0 at 0 and 1 at 1.
float EvaluateEase(Ease ease, float x);

const char* EaseName(Ease ease);
// Exact names as in EaseName, case-insensitive. False (and `out` untouched) for anything else.
bool TryParseEase(std::string_view name, Ease& out);
// For content: an unknown name logs a warning that names `where` (file or field) and gives Linear.
Ease EaseFromName(std::string_view name, std::string_view where = {});

// Reads or writes an ease field as its name, so content files stay readable and survive
// reordering of the enum. A missing field keeps the current value.
void EaseField(Archive& ar, const char* name, Ease& ease);

}  // namespace wob
