#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace wob {

// The scenery beside a stretch of track, one object per theme (indexed by `EnvironmentTheme`
// number); only the level's theme is shown.
class EnvironmentPart final : public Component {
    WOB_COMPONENT(EnvironmentPart)
public:
    std::vector<Ref<GameObject>> themes;

    // Shows themes[theme] and hides the others. Empty entries are skipped.
    void ActiveTheme(int theme);

    void Serialize(Archive& ar) override;
};

}  // namespace wob
