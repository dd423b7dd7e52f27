#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "run/autopilot/ScreenWalker.h"

namespace wob {

class Gameplay;

struct AutoplayOptions {
    // Play this level (the profile is put there first); 0 plays the profile's own level.
    int level = 0;
    // The autopilot runs into hazards instead of round them.
    bool seekHazards = false;
    // Runs to play; after each but the last, the result screen is closed to go on.
    int runs = 1;
    // Real seconds the result screen is given to pay the run before it is reported.
    float resultSeconds = 1.5f;
    // Game seconds after which a run that has not ended is given up.
    float giveUpSeconds = 900.0f;
    // Print each run's report line on standard output.
    bool print = true;
    // The autopilots log every part lost or won back and every change of size.
    bool trace = false;
    // Before a run, visit the shop from the home screen whenever the balance buys a skin: buy
    // the cheapest and wear it.
    bool shop = false;
};

// How one run went, as `wobbleway --autoplay` reports it.
struct RunReport {
    int level = 0;
    // "won", "lost", or "unfinished" when the run never ended.
    std::string outcome = "unfinished";
    bool Finished = false;
    int EarnedGem = 0;
    float size = 0.0f;
    int keys = 0;
    // The bonus stage's multiplier reached (1 when no balloon was caught).
    int multiplier = 1;
    // Game time from the start of the run to its end.
    float seconds = 0.0f;
    // Times the blob lost something while playing: a body part knocked off or its size shrunk.
    int hits = 0;

    // One line of JSON with the members above.
    std::string ToJson() const;
};

// The headless player: puts an autopilot on every run scene that comes up, watches the run to
// its end, lets the result screen pay, reports the run, walks the screens that follow (skin
// reward, chest room) as a player would, and goes on to the next run or quits. Each screen it
// leaves is reported on a line of its own, with a "screen" member.
class AutoplaySession final : public EngineService {
public:
    explicit AutoplaySession(Engine& engine);
    ~AutoplaySession() override;

    void Start(const AutoplayOptions& options);
    // The latest runs' reports, oldest first: at most MAX_KEPT_REPORTS, so a session of a million
    // runs does not grow; `ReportCount` counts every one.
    static constexpr size_t MAX_KEPT_REPORTS = 256;
    const std::vector<RunReport>& Reports() const { return reports_; }
    size_t ReportCount() const { return reportCount_; }
    bool Done() const { return done_; }
    // 0 once every run ended (won or lost), 1 otherwise.
    int ExitCode() const;

    // A stop from outside (a frame limit, a closed window): the run in progress is reported as
    // "unfinished" (or as it ended, while its result screen shows) with its figures so far, and
    // the session stops watching.
    void ReportUnfinished();
    // Records a run's report (and prints it, when the session prints).
    void Report(RunReport report);

    // Puts the player's profile at `level` before the first run scene loads.
    static void UseLevel(int level);

private:
    enum class Phase { WaitingForRun, VisitingShop, Playing, ShowingResult, WaitingForNextRun };

    void AfterFrame();
    void TakeFigures(const Gameplay& run);
    void Finish();
    void StartPiloting(Gameplay& run);

    Engine& engine_;
    AutoplayOptions options_;
    HookId hook_;
    bool started_ = false;
    bool done_ = false;
    Phase phase_ = Phase::WaitingForRun;
    Ref<Gameplay> run_;
    RunReport current_;
    double runStart_ = 0.0;
    // Attached parts and size at the last frame, for counting hits (-1: no frame seen yet).
    int lastParts_ = -1;
    float lastSize_ = 0.0f;
    double sessionStart_ = 0.0;
    double phaseStartReal_ = 0.0;
    std::vector<RunReport> reports_;
    size_t reportCount_ = 0;
    bool allEnded_ = true;  // every run reported so far was won or lost
    ScreenWalker walker_{true};
};

}  // namespace wob
