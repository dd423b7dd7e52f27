/*
 * Passes the asset's fields through the archive, each under a key spelled like its member. The
 * keys are separate strings, so renaming a member does not change them by itself.
 */
#include "app/device/AdsSetting.h"

#include "engine/core/Archive.h"

namespace wob {

WOB_REGISTER_DATA_ASSET(AdsSetting);

void AdsSetting::Serialize(Archive& ar) {
    ar.Field("googleRewardUnitIdAndroid", googleRewardUnitIdAndroid);
    ar.Field("googleInterstitialUnitIdAndroid", googleInterstitialUnitIdAndroid);
    ar.Field("googleRewardUnitIdIphone", googleRewardUnitIdIphone);
    ar.Field("googleInterstitialUnitIdIphone", googleInterstitialUnitIdIphone);
    ar.Field("debug", debug);
    ar.Field("testDeviceIds", testDeviceIds);
}

}  // namespace wob
