#pragma once
#include <string>

#include "foundation/Singleton.h"
#include "progress/UserData.h"

namespace wob {

// The player's progress between runs and launches: gems, level, keys and the bar toward the
// next skin. Loaded once when the profile is made; written back the frame after a change,
// at once when the game goes to the background, and when it quits.
class Profile final : public Singleton<Profile> {
    WOB_COMPONENT(Profile)
public:
    // Where a record that could not be read is kept, so a damaged save is never simply lost.
    static constexpr const char* DAMAGED_SUFFIX = ".damaged";
    // The profile wraps back to a random earlier level after this one.
    static constexpr int WRAP_LEVEL = 60;

    std::string SAVE_NAME = "user.dat";
    UserData data;
    bool Initialized = false;
    bool needSave = false;

    bool VIP() const { return data.vip; }
    void SetVIP(bool value);
    bool FirstOpen() const { return data.firstOpen; }
    bool RateShowed() const { return data.rateShowed; }
    void SetRateShowed(bool value);
    // Every change, even to the same balance, tells the gem counters on the event bus.
    int Coins() const { return data.coins; }
    void SetCoins(int value);
    int Level() const { return data.level; }
    // After level 60 the game goes on from a random level below it.
    void SetLevel(int value);
    float SkinProgress() const { return data.skinProgress; }
    void SetSkinProgress(float value);
    int UnlockSkinIndex() const { return data.unlockSkinIndex; }
    int KeyAmount() const { return data.keyAmount; }
    void SetKeyAmount(int value);

    void LoadData();
    void Init();
    void SaveData();
    void RequestSave() { needSave = true; }
    // A finished skin bar has become a skin: the bar starts again toward the next one.
    void CreateNewSkinProgress();
    // Wipes every saved value (profile, shop, settings, flags). What the running game holds
    // stays and is written back at the next save.
    void ClearUserData();

    void Awake() override { Init(); }
    void Update() override;
    void OnApplicationPause(bool paused) override;
    // Replaces the base reaction: the last orderly quit clears `firstOpen` and saves.
    void OnApplicationQuit() override;
};

}  // namespace wob
