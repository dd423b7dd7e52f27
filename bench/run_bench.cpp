// The run scene on the shipped content, headless: the median time of `Gameplay.Init` on the
// largest level (copying the level, building its roads, placing its elements, setting up the
// runner and the blob), and the median time of one frame of play with the autopilot steering.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AssetManager.h"
#include "blob/body/Blob.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/scenes/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "progress/Profile.h"
#include "run/autopilot/Autopilot.h"
#include "run/controller/Character.h"
#include "run/controller/Gameplay.h"
#include "run/track/Level.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The shipped level with the most content, by the size of its file.
int LargestLevel() {
    int best = 0;
    std::uintmax_t bestSize = 0;
    const fs::path levels = fs::path(WOB_CONTENT_DIR) / "Levels";
    if (!fs::exists(levels)) return 0;
    for (const auto& entry : fs::directory_iterator(levels)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() != ".json" || stem.rfind("Level", 0) != 0) continue;
        const int number = std::atoi(stem.c_str() + 5);
        if (number > 0 && entry.file_size() > bestSize) {
            best = number;
            bestSize = entry.file_size();
        }
    }
    return best;
}

}  // namespace

int main() {
    using namespace wob;
    Log::SetQuiet(true);
    Resources::SetRoot(WOB_CONTENT_DIR);
    const int levelNumber = LargestLevel();
    if (levelNumber == 0 || !SceneManager::Exists("Gameplay")) {
        std::printf("run_bench: no shipped levels or run scene under %s\n", WOB_CONTENT_DIR);
        return 0;
    }

    Engine engine;
    Profile::Instance()->data.level = levelNumber;
    SceneManager::LoadScene("Gameplay");
    engine.Frame(1.0f / 60.0f);
    Gameplay* run = Gameplay::Instance();
    if (!run || !run->GetLevel()) {
        std::printf("run_bench: the run scene did not come up with level %d\n", levelNumber);
        return 0;
    }

    // Init again and again on a fresh copy of the level each time, the old copy gone first.
    constexpr int INITS = 25;
    std::vector<double> inits;
    for (int i = 0; i < INITS; ++i) {
        if (Level* old = run->GetLevel()) Object::Destroy(&old->gameObject());
        run->level.Reset();
        engine.Frame(1.0f / 60.0f);
        const auto t0 = Clock::now();
        run->Init();
        inits.push_back(Ms(t0, Clock::now()));
    }
    std::printf("Gameplay.Init on Levels/Level%d: median %.3f ms over %d runs\n", levelNumber, Median(inits), INITS);

    // Frames of play, the autopilot steering, until the run ends or 40 seconds have passed.
    GameObject::Create("Autopilot", &run->transform())->AddComponent<Autopilot>()->startDelay = 0.0f;
    std::vector<double> frames;
    for (int i = 0; i < 60 * 40; ++i) {
        const auto t0 = Clock::now();
        engine.Frame(1.0f / 60.0f);
        const double ms = Ms(t0, Clock::now());
        if (run->IsPlaying()) frames.push_back(ms);
        else if (!frames.empty()) break;
    }
    std::printf("headless frame of play on Levels/Level%d: median %.3f ms over %zu frames\n", levelNumber,
                Median(frames), frames.size());
    return 0;
}
