/*
 * Holds what track parts share: switching scenery objects on or off and storing the speed.
 */
#include "run/track/LevelPart.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "run/track/EnvironmentPart.h"

namespace wob {

void LevelPart::SetActiveEnvironment(bool active) {
    // Without true, scenery already hidden would not be found and could not be shown again.
    for (EnvironmentPart* scenery : GetComponentsInChildren<EnvironmentPart>(true))
        scenery->gameObject().SetActive(active);
}

void LevelPart::Serialize(Archive& ar) { ar.Field("speed", speed); }

}  // namespace wob
