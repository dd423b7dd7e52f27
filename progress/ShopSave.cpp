/*
 * Converts the shop record to and from text, with Serialize as the one field list for both
 * directions.
 */
#include "progress/ShopSave.h"

#include "engine/core/Archive.h"
#include "engine/core/Record.h"

namespace wob {

void ShopSave::Serialize(Archive& ar) {
    ar.Field("owned", owned);
    ar.Field("newUnlocks", newUnlocks);
    ar.Field("rvLocks", rvLocks);
    ar.Field("currentSkin", currentSkin);
}

std::string ShopSave::ToText() const {
    // Serialize also serves reading and so is not const; a copy lets this const method use it.
    ShopSave copy = *this;
    return WriteRecord([&copy](Archive& ar) { copy.Serialize(ar); });
}

bool ShopSave::FromText(const std::string& text, ShopSave& out, std::string& error,
                        std::vector<std::string>* problems) {
    // Reading into a fresh record gives absent members their defaults, not what out held before,
    // and leaves out untouched on failure.
    ShopSave read;
    std::vector<std::string> notes;
    if (!ReadRecord(text, [&read](Archive& ar) { read.Serialize(ar); }, error, notes)) return false;
    if (problems) *problems = std::move(notes);
    out = std::move(read);
    return true;
}

}  // namespace wob
