/*
 * Passes the overlay's four references through the archive and keeps its object across scene
 * loads; SceneMaster does the showing and fading.
 */
#include "app/LoadingPanel.h"

#include "engine/core/Archive.h"

namespace wob {

WOB_REGISTER(LoadingPanel);

void LoadingPanel::Serialize(Archive& ar) {
    ar.Field("fadeGroup", fadeGroup);
    ar.Field("loadingObject", loadingObject);
    ar.Field("shieldObject", shieldObject);
    ar.Field("bannerShield", bannerShield);
}

void LoadingPanel::Awake() { Object::DontDestroyOnLoad(&gameObject()); }

}  // namespace wob
