/*
 * Turns a profile level number into a level template that a run can be built from. The number is
 * wrapped into the shipped range, the template is loaded by path and noted in a short
 * most-recent-first list, and it counts as playable once its root holds a Level and its size
 * passes the build limits. Prepare takes the same path ahead of a run, so the list and the record
 * of passed templates are already filled when the run asks.
 */
#include "app/AssetManager.h"

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "progress/Profile.h"
#include "run/track/GroupPath.h"
#include "run/track/Level.h"
#include "run/track/SampledRoads.h"

namespace wob {

WOB_REGISTER(AssetManager);

// Shifting down by one before the remainder and up again after it keeps 110 at 110 instead of 0.
// So 110 gives 109 % 110 + 1 = 110, and 111 gives 110 % 110 + 1 = 1.
int AssetManager::WrapLevel(int profileLevel) {
    // In 64 bits, so the lowest int does not overflow on the way.
    const int64_t wrapped = (static_cast<int64_t>(profileLevel) - 1) % LEVEL_COUNT + 1;
    return static_cast<int>(wrapped);
}

GameObject* AssetManager::GetLevel() {
    Profile* profile = Profile::Instance();
    if (!profile) return nullptr;
    return GetLevel(WrapLevel(profile->Level()));
}

GameObject* AssetManager::GetLevel(int level) {
    const std::string path = LevelPath(level);
    GameObject* found = Resources::LoadTemplate(path);
    // Only a path that loaded enters the list, so a missing level cannot push a loaded one out.
    if (found) Remember(path);
    return found;
}

// Moves the path to the front, then unloads from the back while more than three are held. With A,
// B, C listed, asking for B gives B, A, C and unloads nothing; asking for D instead gives D, A, B
// and unloads C. A template pointer should therefore not be kept across requests for other levels.
void AssetManager::Remember(const std::string& path) {
    for (auto it = recentLevels_.begin(); it != recentLevels_.end(); ++it)
        if (*it == path) {
            // The erase invalidates the iterator, so the loop must stop here; one match is enough,
            // since a path is listed once at most.
            recentLevels_.erase(it);
            break;
        }
    recentLevels_.push_front(path);
    while (recentLevels_.size() > LEVEL_CACHE_SIZE) {
        Resources::UnloadTemplate(recentLevels_.back());
        recentLevels_.pop_back();
    }
}

void AssetManager::Prepare(int profileLevel) {
    int played = 0;
    GameObject* found = GetPlayableLevel(WrapLevel(profileLevel), played);
    Engine* engine = Engine::TryCurrent();
    if (!found || !engine) return;
    auto& roads = engine->Service<RoadCreator::SampledRoads>();
    for (const RoadCreator::GroupPath* road : found->GetComponentsInChildren<RoadCreator::GroupPath>(true))
        roads.Prepare(*road);
}

bool AssetManager::Playable(GameObject* found, int level) {
    if (!found || !found->GetComponent<Level>()) return false;
    // Passed templates are matched by object, not by level number, so a template loaded anew as
    // another object is measured again.
    for (const Ref<GameObject>& checked : withinLimits_)
        if (checked.Get() == found) return true;
    std::string why;
    if (Level::WithinBuildLimits(*found, why)) {
        // Entries whose template is gone are dropped before a new one is added, which keeps the
        // list from growing over a long session.
        std::erase_if(withinLimits_, [](const Ref<GameObject>& checked) { return !checked.Get(); });
        withinLimits_.emplace_back(found);
        return true;
    }
    Log::Error("AssetManager: " + (Resources::Root() / (LevelPath(level) + ".json")).string() +
               " asks for more than a level may build: " + why + "; it is not played");
    Resources::UnloadTemplate(LevelPath(level));
    return false;
}

// Tries the level as given first, even outside 1..110, and only then searches the shipped ones. If
// level 5 is not usable, the search runs 5, 4, 3, 2, 1 and then 6 up to 110.
GameObject* AssetManager::GetPlayableLevel(int level, int& played) {
    auto usable = [this](int n) -> GameObject* {
        if (n < 1 || n > LEVEL_COUNT || !Resources::Exists(LevelPath(n))) return nullptr;
        GameObject* found = GetLevel(n);
        return Playable(found, n) ? found : nullptr;
    };
    if (GameObject* found = GetLevel(level); Playable(found, level)) {
        played = level;
        return found;
    }
    // The search needs a start inside the shipped range: 0 starts at 1, and 500 starts at 110.
    const int start = level < 1 ? 1 : level > LEVEL_COUNT ? LEVEL_COUNT : level;
    for (int n = start; n >= 1; --n)
        if (GameObject* found = usable(n)) return played = n, found;
    for (int n = start + 1; n <= LEVEL_COUNT; ++n)
        if (GameObject* found = usable(n)) return played = n, found;
    played = 0;
    return nullptr;
}

}  // namespace wob
