#include "progress/UserData.h"

#include "progress/RecordJson.h"

namespace wob {

nlohmann::ordered_json UserData::ToJson() const {
    nlohmann::ordered_json j;
    j["vip"] = vip;
    j["firstOpen"] = firstOpen;
    j["rateShowed"] = rateShowed;
    j["coins"] = coins;
    j["level"] = level;
    j["currentSkin"] = currentSkin;
    j["ownedSkins"] = ownedSkins;
    j["skinProgress"] = ShortestFloat(skinProgress);
    j["unlockSkinIndex"] = unlockSkinIndex;
    j["keyAmount"] = keyAmount;
    return j;
}

bool UserData::FromText(const std::string& text, UserData& out, std::string& error,
                        std::vector<std::string>* problems) {
    nlohmann::json object;
    if (ParseRecordText(text, object, error) != RecordParse::Ok) return false;
    UserData d;
    RecordReader r(object);
    r.Bool("vip", d.vip);
    r.Bool("firstOpen", d.firstOpen);
    r.Bool("rateShowed", d.rateShowed);
    r.Int32("coins", d.coins);
    r.Int32("level", d.level);
    r.String("currentSkin", d.currentSkin);
    r.StringList("ownedSkins", d.ownedSkins);
    r.Float("skinProgress", d.skinProgress);
    r.Int32("unlockSkinIndex", d.unlockSkinIndex);
    r.Int32("keyAmount", d.keyAmount);
    if (problems) *problems = r.Problems();
    out = std::move(d);
    return true;
}

}  // namespace wob
