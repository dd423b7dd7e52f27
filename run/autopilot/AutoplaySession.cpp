#include "run/autopilot/AutoplaySession.h"

#include <cstddef>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/SceneMaster.h"
#include "blob/body/Blob.h"
#include "blob/pickups/BonusCoinElement.h"
#include "blob/body/BlobMuscle.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/Time.h"
#include "engine/device/Application.h"
#include "engine/ui/UiActions.h"
#include "progress/Profile.h"
#include "run/autopilot/Autopilot.h"
#include "run/controller/Character.h"
#include "run/controller/Gameplay.h"

namespace wob {

namespace {
// Real seconds to wait for a run scene before giving up on it.
constexpr double RUN_SCENE_PATIENCE = 30.0;
// Real seconds the screens after a result get to bring the next run up themselves.
constexpr double NEXT_RUN_PATIENCE = 6.0;

Profile* PlayerProfile() { return Profile::IsShuttingDown() ? nullptr : Profile::Instance(); }

// Presses the result screen's close button, as a player would.
bool CloseResultScreen() {
    const UiActions::Invoker* close = UiActions::Find("ResultScene", "OnCloseClicked");
    Engine* engine = Engine::TryCurrent();
    if (!close || !engine) return false;
    for (const auto& object : engine->AllObjects()) {
        if (!object || object->IsTemplate() || object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
        for (const auto& component : object->Components())
            if (component && std::string_view(component->TypeName()) == "ResultScene") return (*close)(*component, {});
    }
    return false;
}
}  // namespace

std::string RunReport::ToJson() const {
    nlohmann::json j;
    j["level"] = level;
    j["outcome"] = outcome;
    j["Finished"] = Finished;
    j["EarnedGem"] = EarnedGem;
    j["size"] = size;
    j["keys"] = keys;
    j["multiplier"] = multiplier;
    j["seconds"] = seconds;
    j["hits"] = hits;
    return j.dump();
}

AutoplaySession::AutoplaySession(Engine& engine) : engine_(engine) {}

AutoplaySession::~AutoplaySession() {
    if (hook_) engine_.RemoveHook(hook_);
    ReportUnfinished();
}

void AutoplaySession::ReportUnfinished() {
    if (!started_ || done_) return;
    if (phase_ == Phase::Playing || phase_ == Phase::ShowingResult) Report(current_);
    done_ = true;
}

void AutoplaySession::TakeFigures(const Gameplay& run) {
    current_.Finished = run.Finished;
    current_.EarnedGem = run.EarnedGem;
    current_.multiplier = BonusCoinElement::XCount;
    const Character* runner = run.GetCharacter();
    const Blob* blob = runner ? runner->GetBlob() : nullptr;
    current_.size = blob ? blob->currentSize : 0.0f;
    int parts = 0;
    if (blob)
        for (const Ref<BlobMuscle>& part : blob->blobMuscles)
            if (part && part->alive) ++parts;
    // A loss seen between two frames of play counts as one hit, whatever it took.
    if (run.IsPlaying() && lastParts_ >= 0 && (parts < lastParts_ || current_.size < lastSize_ - 1e-4f)) ++current_.hits;
    lastParts_ = parts;
    lastSize_ = current_.size;
    if (Profile* profile = PlayerProfile()) current_.keys = profile->KeyAmount();
    current_.seconds = runStart_ < 0.0 ? 0.0f : static_cast<float>(Time::GameTime() - runStart_);
}

void AutoplaySession::UseLevel(int level) {
    if (Profile* profile = PlayerProfile()) {
        // Set as saved, not through the level-up rule: this is where the player asked to be.
        profile->data.level = level;
        profile->RequestSave();
    }
}

void AutoplaySession::Start(const AutoplayOptions& options) {
    options_ = options;
    walker_ = ScreenWalker(options_.print);
    if (options_.runs < 1) options_.runs = 1;
    if (options_.level > 0) UseLevel(options_.level);
    if (options_.trace) Log::SetPrintLevel(LogLevel::Info);
    started_ = true;
    sessionStart_ = Time::RealtimeSinceStartup();
    phaseStartReal_ = sessionStart_;
    if (!hook_) hook_ = engine_.AddHook(FramePhase::AfterFrame, [this] { AfterFrame(); });
}

int AutoplaySession::ExitCode() const {
    return reportCount_ >= static_cast<size_t>(options_.runs) && allEnded_ ? 0 : 1;
}

void AutoplaySession::Report(RunReport report) {
    ++reportCount_;
    allEnded_ = allEnded_ && (report.outcome == "won" || report.outcome == "lost");
    if (reports_.size() >= MAX_KEPT_REPORTS)
        reports_.erase(reports_.begin(), reports_.begin() + static_cast<std::ptrdiff_t>(MAX_KEPT_REPORTS / 2));
    reports_.push_back(report);
    if (options_.print) {
        std::printf("%s\n", report.ToJson().c_str());
        std::fflush(stdout);
    }
}

void AutoplaySession::Finish() {
    done_ = true;
    Application::Quit();
}

void AutoplaySession::StartPiloting(Gameplay& run) {
    if (!run.GetComponentInChildren<Autopilot>(true)) {
        GameObject* pilot = GameObject::Create("Autopilot", &run.transform());
        auto* autopilot = pilot->AddComponent<Autopilot>();
        autopilot->seekHazards = options_.seekHazards;
        autopilot->trace = options_.trace;
    }
    run_ = &run;
    current_ = RunReport{};
    lastParts_ = -1;
    runStart_ = -1.0;
    phase_ = Phase::Playing;
}

void AutoplaySession::AfterFrame() {
    if (done_ || !started_) return;
    const double now = Time::RealtimeSinceStartup();
    Gameplay* run = Gameplay::Instance();

    switch (phase_) {
        case Phase::WaitingForNextRun:
            if (walker_.StepAfterRun(now)) {
                // A screen between runs is being worked: it leads on by itself when left.
                phaseStartReal_ = now;
            } else if (run && run != run_.Get()) {
                phase_ = Phase::WaitingForRun;
            } else if (now - phaseStartReal_ > NEXT_RUN_PATIENCE) {
                // Whatever screen came up did not lead on: go to the next run directly.
                if (!SceneMaster::IsShuttingDown())
                    if (SceneMaster* navigator = SceneMaster::Instance()) navigator->ReloadScene(SceneID::Gameplay);
                phaseStartReal_ = now;
            }
            if (phase_ != Phase::WaitingForRun) break;
            [[fallthrough]];
        case Phase::WaitingForRun:
            if (!run) {
                if (now - phaseStartReal_ > RUN_SCENE_PATIENCE) {
                    Log::Error("Autoplay: no run scene came up; giving up");
                    Report(RunReport{});
                    Finish();
                }
                break;
            }
            if (!run->GetLevel()) {
                // Nothing to play and nothing that will ever end: say so at once.
                Log::Error("Autoplay: the run has no level to play; giving up");
                RunReport report;
                report.outcome = "no level";
                if (Profile* profile = PlayerProfile()) report.level = profile->Level();
                Report(report);
                Finish();
                break;
            }
            if (options_.shop && ScreenWalker::ShopHasABuy() && walker_.StepShopVisit(now)) {
                run_ = run;
                phase_ = Phase::VisitingShop;
                break;
            }
            StartPiloting(*run);
            break;
        case Phase::VisitingShop:
            if (!run || run != run_.Get()) {
                phase_ = Phase::WaitingForRun;
                phaseStartReal_ = now;
            } else if (!walker_.StepShopVisit(now)) {
                StartPiloting(*run);
            }
            break;
        case Phase::Playing: {
            Gameplay* playing = run_.Get();
            if (!playing) {
                // The run scene went away under the run (a restart): wait for the next one.
                phase_ = Phase::WaitingForRun;
                phaseStartReal_ = now;
                break;
            }
            if (runStart_ < 0.0 && playing->IsPlaying()) {
                runStart_ = Time::GameTime();
                if (Profile* profile = PlayerProfile()) current_.level = profile->Level();
            }
            // Taken every frame: a session stopped from outside reports the run as far as it got,
            // even when the run scene is already gone by then.
            TakeFigures(*playing);
            if (playing->RunEnded()) {
                const auto& key = playing->stateManager.CurrentStateKey();
                current_.outcome = key && key->Is(GameState::Win) ? "won" : "lost";
                phase_ = Phase::ShowingResult;
                phaseStartReal_ = now;
            } else if (runStart_ >= 0.0 && Time::GameTime() - runStart_ > options_.giveUpSeconds) {
                Log::Error("Autoplay: the run did not end in time; giving up");
                Report(current_);
                Finish();
            }
            break;
        }
        case Phase::ShowingResult:
            if (now - phaseStartReal_ < options_.resultSeconds) break;
            // The screen as the player leaves it, then the run it closed.
            walker_.Report("Result");
            Report(current_);
            if (reportCount_ >= static_cast<size_t>(options_.runs)) {
                Finish();
                break;
            }
            if (!CloseResultScreen())
                if (!SceneMaster::IsShuttingDown())
                    if (SceneMaster* navigator = SceneMaster::Instance()) navigator->ReloadScene(SceneID::Gameplay);
            phase_ = Phase::WaitingForNextRun;
            phaseStartReal_ = now;
            break;
    }
}

}  // namespace wob
