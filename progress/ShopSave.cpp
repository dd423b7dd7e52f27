#include "progress/ShopSave.h"

#include "progress/RecordJson.h"

namespace wob {

nlohmann::ordered_json ShopSave::ToJson() const {
    nlohmann::ordered_json j;
    j["owned"] = owned;
    j["newUnlocks"] = newUnlocks;
    j["rvLocks"] = rvLocks;
    j["currentSkin"] = currentSkin;
    return j;
}

bool ShopSave::FromText(const std::string& text, ShopSave& out, std::string& error,
                        std::vector<std::string>* problems) {
    nlohmann::json object;
    if (ParseRecordText(text, object, error) != RecordParse::Ok) return false;
    ShopSave s;
    RecordReader r(object);
    r.StringList("owned", s.owned);
    r.StringList("newUnlocks", s.newUnlocks);
    r.StringList("rvLocks", s.rvLocks);
    r.String("currentSkin", s.currentSkin);
    if (problems) *problems = r.Problems();
    out = std::move(s);
    return true;
}

}  // namespace wob
