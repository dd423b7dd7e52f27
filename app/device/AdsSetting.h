#pragma once
#include <string>
#include <vector>

#include "engine/resources/DataAsset.h"

namespace wob {

// The advertising units of the phone builds. Kept as data only: this game shows no ads and
// nothing reads it. The defaults are the ad network's published test units.
class AdsSetting final : public DataAsset {
    WOB_DATA_ASSET(AdsSetting)
public:
    std::string googleRewardUnitIdAndroid = "ca-app-pub-3940256099942544/5224354917";
    std::string googleInterstitialUnitIdAndroid = "ca-app-pub-3940256099942544/1033173712";
    std::string googleRewardUnitIdIphone = "ca-app-pub-3940256099942544/1712485313";
    std::string googleInterstitialUnitIdIphone = "ca-app-pub-3940256099942544/4411468910";
    bool debug = false;
    std::vector<std::string> testDeviceIds;

    void Serialize(Archive& ar) override;
};

}  // namespace wob
