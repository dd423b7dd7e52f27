/*
 * Switches a stretch's scenery to one theme by its index; an index outside the list hides every
 * set.
 */
#include "run/track/EnvironmentPart.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"

namespace wob {

WOB_REGISTER(EnvironmentPart);

void EnvironmentPart::ActiveTheme(int theme) {
    for (size_t i = 0; i < themes.size(); ++i)
        if (GameObject* set = themes[i].Get()) set->SetActive(static_cast<int>(i) == theme);
}

void EnvironmentPart::Serialize(Archive& ar) { ar.Field("themes", themes); }

}  // namespace wob
