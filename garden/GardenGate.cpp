/*
 * Lets a UI action start the change to whichever scene the component's serialized field names.
 */
#include "garden/GardenGate.h"

#include "engine/core/Archive.h"
#include "engine/scenes/SceneManager.h"
#include "engine/ui/UiActions.h"

namespace wob {

WOB_REGISTER(GardenGate);
WOB_UI_ACTION(GardenGate, Open);

void GardenGate::Serialize(Archive& ar) { ar.Field("scene", scene); }

void GardenGate::Open() { SceneManager::LoadScene(scene); }

}  // namespace wob
