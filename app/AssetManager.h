#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "foundation/Singleton.h"

namespace wob {

class GameObject;

// Finds the level template for a level number. The shipped levels run 1 to 110; the profile's
// level goes on past that, and the levels then start over at 1.
class AssetManager final : public Singleton<AssetManager> {
    WOB_COMPONENT(AssetManager)
public:
    static constexpr int LEVEL_COUNT = 110;
    // Each level template holds its whole tree, and a long session walks through many levels:
    // only the last few templates asked for stay loaded, so a replay or a retry is still quick.
    static constexpr size_t LEVEL_CACHE_SIZE = 3;

    // The template for the profile's level, wrapped into 1..110 (levels below 1 keep their
    // sign, as the remainder does: 0 stays 0). Null when there is no such template.
    GameObject* GetLevel();
    // The template "Levels/Level<level>", as given.
    GameObject* GetLevel(int level);
    // The template for `level` when it loads and holds a `Level`; otherwise the nearest shipped
    // level below it that does, then the nearest above it, so a run can always start. `played`
    // gets the number used (0 with null, when no shipped level loads at all). A level asking for
    // more than a level may build (`Level::WithinBuildLimits`) is refused by file name.
    GameObject* GetPlayableLevel(int level, int& played);
    // Makes the profile's level `profileLevel` ready before a run asks for it: its template read
    // and checked, its roads sampled. The result screen calls it for the next run, so that run's
    // build costs only what it builds.
    void Prepare(int profileLevel);

    static int WrapLevel(int profileLevel);
    static std::string LevelPath(int level) { return "Levels/Level" + std::to_string(level); }

private:
    // A loaded level with a `Level` on its root, within what a level may build (logged when not).
    bool Playable(GameObject* found, int level);
    void Remember(const std::string& path);
    std::deque<std::string> recentLevels_;  // most recent first
    // Templates found within the limits: a loaded template does not change, so each run and
    // each preparation on it need not walk it again.
    std::vector<Ref<GameObject>> withinLimits_;
};

}  // namespace wob
