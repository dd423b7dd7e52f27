#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace wob {

// The shop's saved record: what the player owns, what is still marked new, and what is worn.
// Member order here is the order of the stored JSON object. A freshly constructed record owns
// nothing and wears nothing; the shop fills in the first catalogue skin for a new player.
struct ShopSave {
    std::vector<std::string> owned;
    std::vector<std::string> newUnlocks;
    std::vector<std::string> rvLocks;
    std::string currentSkin;

    nlohmann::ordered_json ToJson() const;
    std::string ToText() const { return ToJson().dump(); }

    // Same reading rules as the profile record (members by name, wrong kinds skipped).
    static bool FromText(const std::string& text, ShopSave& out, std::string& error,
                         std::vector<std::string>* problems = nullptr);

    bool operator==(const ShopSave&) const = default;
};

}  // namespace wob
