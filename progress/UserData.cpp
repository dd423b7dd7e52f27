/*
 * Converts the player's record to and from text through one field list, Serialize. A field missing
 * from that list is neither saved nor loaded, and a renamed key makes existing saves fall back to
 * the default for it.
 */
#include "progress/UserData.h"

#include "engine/core/Archive.h"
#include "engine/core/Record.h"

namespace wob {

void UserData::Serialize(Archive& ar) {
    ar.Field("vip", vip);
    ar.Field("firstOpen", firstOpen);
    ar.Field("rateShowed", rateShowed);
    ar.Field("coins", coins);
    ar.Field("level", level);
    ar.Field("currentSkin", currentSkin);
    ar.Field("ownedSkins", ownedSkins);
    ar.Field("skinProgress", skinProgress);
    ar.Field("unlockSkinIndex", unlockSkinIndex);
    ar.Field("keyAmount", keyAmount);
}

std::string UserData::ToText() const {
    // Serialize is not const because it also fills fields when reading, so it runs on a copy.
    UserData copy = *this;
    return WriteRecord([&copy](Archive& ar) { copy.Serialize(ar); });
}

bool UserData::FromText(const std::string& text, UserData& out, std::string& error,
                        std::vector<std::string>* problems) {
    UserData read;
    std::vector<std::string> notes;
    if (!ReadRecord(text, [&read](Archive& ar) { read.Serialize(ar); }, error, notes)) return false;
    // Set only on success; after a failure the caller has error alone to go by.
    if (problems) *problems = std::move(notes);
    out = std::move(read);
    return true;
}

}  // namespace wob
