/*
 * Keeps the player's record in memory and moves it to and from PlayerPrefs as text. Init loads it
 * through LoadData; after that the setters change data and raise needSave, and the next Update
 * writes the whole record once, however many setters ran in between. Pausing and quitting call
 * SaveData directly instead of waiting for an Update.
 */
#include "progress/Profile.h"

#include <exception>

#include "foundation/EventManager.h"
#include "engine/core/Record.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "progress/ShopManager.h"

namespace wob {

WOB_REGISTER(Profile);

void Profile::SetVIP(bool value) {
    data.vip = value;
    needSave = true;
}

void Profile::SetRateShowed(bool value) {
    data.rateShowed = value;
    needSave = true;
}

void Profile::SetCoins(int value) {
    data.coins = value;
    needSave = true;
    // The balance is stored first, so a listener that reads Coins() gets the new one. Without an
    // event bus the change still counts.
    if (EventManager* bus = EventManager::Instance()) bus->PostNotification(GameEvent::OnCoinChange, this);
}

// The test is on the level held now, not on value: at 59, SetLevel(60) stores 60; at 60, any call,
// such as SetLevel(61), ignores its argument and draws an earlier level.
void Profile::SetLevel(int value) {
    // After the last level of the climb the player goes on from a random earlier one; there is
    // no level 0, so the draw starts at 1.
    data.level = data.level == WRAP_LEVEL ? Random::Range(1, WRAP_LEVEL) : value;
    needSave = true;
}

void Profile::SetSkinProgress(float value) {
    data.skinProgress = value;
    needSave = true;
}

void Profile::SetKeyAmount(int value) {
    data.keyAmount = value;
    needSave = true;
}

void Profile::CreateNewSkinProgress() {
    data.unlockSkinIndex += 1;
    data.skinProgress = 0.0f;
    needSave = true;
}

void Profile::LoadData() {
    try {
        if (!PlayerPrefs::HasKey(SAVE_NAME)) {
            data = UserData{};
            Log::Info("Init game data!");
            // Nothing is written yet: the new record reaches the store with the first change,
            // pause or quit.
            return;
        }
        const std::string text = PlayerPrefs::GetString(SAVE_NAME);
        std::string error;
        std::vector<std::string> problems;
        if (UserData::FromText(text, data, error, &problems)) {
            if (!problems.empty())
                Log::Warning("Profile: saved record '" + SAVE_NAME + "' has members that could not be read; " +
                             "they keep their defaults: " + JoinProblems(problems));
            return;
        }
        // A failed FromText leaves data as it was, so an earlier load could still be in it.
        data = UserData{};
        std::string kept;
        if (!text.empty()) {
            // The next save overwrites the record; keep the damaged text beside it so that
            // whatever is left of the player's progress can still be looked at.
            PlayerPrefs::SetString(SAVE_NAME + DAMAGED_SUFFIX, text);
            kept = "; the damaged text is kept under '" + SAVE_NAME + DAMAGED_SUFFIX + "'";
        }
        Log::Warning("Profile: saved record '" + SAVE_NAME + "' cannot be read (" + error +
                     "); starting from a new record" + kept);
    } catch (const std::exception& e) {
        data = UserData{};
        Log::Warning("Profile: loading '" + SAVE_NAME + "' failed (" + e.what() + "); starting from a new record");
    }
}

void Profile::Init() {
    LoadData();
    Initialized = true;
}

void Profile::SaveData() {
    try {
        PlayerPrefs::SetString(SAVE_NAME, data.ToText());
    } catch (const std::exception& e) {
        // The next trigger writes again.
        Log::Warning("Profile: writing '" + SAVE_NAME + "' failed: " + e.what());
    }
}

void Profile::Update() {
    if (!needSave) return;
    SaveData();
    needSave = false;
}

void Profile::OnApplicationPause(bool paused) {
    if (paused) SaveData();
}

void Profile::OnApplicationQuit() {
    // Cleared only here, so a first run that ends without this call counts as a first run again
    // next time.
    data.firstOpen = false;
    SaveData();
}

void Profile::ClearUserData() {
    DataFolder::DeleteFile(SAVE_NAME);
    DataFolder::DeleteFile(ShopManager::SAVE_NAME);
    // Damaged copies and the UserSettings keys live in PlayerPrefs too, so they go with it.
    PlayerPrefs::DeleteAll();
}

}  // namespace wob
