#pragma once
#include <string>
#include <vector>

namespace wob {

class Archive;

// The shop's saved record ("shop_save"): what the player owns, what is still marked new, and
// what is worn. A freshly constructed record owns nothing and wears nothing; the shop fills in
// the first catalogue skin for a new player.
struct ShopSave {
    std::vector<std::string> owned;
    std::vector<std::string> newUnlocks;
    std::vector<std::string> rvLocks;
    std::string currentSkin;

    // The record's fields; their names and order are the stored JSON object's members.
    void Serialize(Archive& ar);

    std::string ToText() const;
    // Same reading rules as the profile record (members by name, wrong kinds skipped).
    static bool FromText(const std::string& text, ShopSave& out, std::string& error,
                         std::vector<std::string>* problems = nullptr);

    bool operator==(const ShopSave&) const = default;
};

}  // namespace wob
