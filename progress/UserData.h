#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace wob {

// The player's saved record. Member order here is the order of the stored JSON object.
struct UserData {
    bool vip = false;
    bool firstOpen = true;
    bool rateShowed = false;
    int32_t coins = 0;
    int32_t level = 1;
    std::string currentSkin = "Default";
    std::vector<std::string> ownedSkins;
    float skinProgress = 0.0f;
    int32_t unlockSkinIndex = 0;
    int32_t keyAmount = 0;

    // The stored form: one JSON object, members in the order above.
    nlohmann::ordered_json ToJson() const;
    std::string ToText() const { return ToJson().dump(); }

    // Reads the members it finds by name over the defaults; see RecordReader for what
    // happens to members of the wrong kind. False (with `error`) when `text` is no JSON object.
    static bool FromText(const std::string& text, UserData& out, std::string& error,
                         std::vector<std::string>* problems = nullptr);

    bool operator==(const UserData&) const = default;
};

}  // namespace wob
