#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace wob {

class Archive;

// The player's saved record ("user.dat").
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

    // The record's fields; their names and order are the stored JSON object's members.
    void Serialize(Archive& ar);

    std::string ToText() const;
    // Reads the members it finds by name over the defaults; see ReadRecord (engine/core/Record.h)
    // for what happens to members of the wrong kind. False (with `error`) when `text` is no JSON
    // object, and `out` is left alone.
    static bool FromText(const std::string& text, UserData& out, std::string& error,
                         std::vector<std::string>* problems = nullptr);

    bool operator==(const UserData&) const = default;
};

}  // namespace wob
