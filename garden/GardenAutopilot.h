#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace wob {

class GrassPatchActivator;
class PercentageChecker;
class PositionPainter;

// How a garden was cut, as `wobbleway --scene Garden1 --autoplay` reports it.
struct GardenReport {
    std::string scene;
    // "cut" once the garden moved on, "unfinished" when the frames ran out first.
    std::string outcome = "unfinished";
    float coverage = 0.0f;
    int frames = 0;
    long long clippings = 0;
    // Where the kernels ran: "CPU" or the GPU device's name.
    std::string compute;

    std::string ToJson() const;
};

// The garden's player: holds the pointer down and sweeps the brush over the patch row by row,
// then goes after whatever grass is left, until the garden moves on; then reports and quits.
class GardenAutopilot final : public EngineService {
public:
    explicit GardenAutopilot(Engine& engine);
    ~GardenAutopilot() override;

    // `giveUpFrames`: frames after which an uncut garden is reported as unfinished.
    void Start(bool print = true, int giveUpFrames = 20000);
    bool Done() const { return done_; }
    const GardenReport& Report() const { return report_; }
    int ExitCode() const { return report_.outcome == "cut" ? 0 : 1; }
    // A stop from outside (a frame limit, a closed window): reports the garden as it stands.
    void ReportUnfinished();

    // World units the brush moves per frame.
    static constexpr float SPEED = 0.25f;

private:
    void Step();
    bool FindGarden();
    void PlanRows();
    bool NextUncut(Vector3& target) const;
    void Finish(const std::string& outcome);

    Engine& engine_;
    HookId hook_;
    bool print_ = true;
    int giveUpFrames_ = 20000;
    bool started_ = false;
    bool done_ = false;
    int frames_ = 0;
    Ref<PercentageChecker> checker_;
    Ref<GrassPatchActivator> patch_;
    Ref<PositionPainter> painter_;
    std::vector<Vector3> path_;
    size_t next_ = 0;
    Vector3 brush_;
    GardenReport report_;
};

}  // namespace wob
