/*
 * Plays a garden without a person by faking the mouse. Start hooks Step into the frame loop; each
 * Step finds the garden, refreshes the report, tests for an ending, moves a virtual brush and
 * presses the pointer where the camera shows it. The brush follows planned rows first, then single
 * uncut pixels read from the cut texture. Finish stores the outcome, lets go of the button and
 * asks the engine to quit.
 */
#include "garden/GardenAutopilot.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Compute.h"
#include "engine/render/Texture.h"
#include "engine/scenes/SceneManager.h"
#include "garden/GrassPatchActivator.h"
#include "garden/PercentageChecker.h"
#include "garden/PositionPainter.h"

namespace wob {

namespace {
// Takes the first match in the engine's object order, passing over templates, destroyed and
// inactive objects.
template <class T>
T* FindActive(Engine& engine) {
    for (const auto& object : engine.AllObjects()) {
        if (!object || object->IsTemplate() || object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
        if (T* c = object->GetComponent<T>()) return c;
    }
    return nullptr;
}
}  // namespace

std::string GardenReport::ToJson() const {
    nlohmann::json j;
    j["scene"] = scene;
    j["outcome"] = outcome;
    j["coverage"] = coverage;
    j["frames"] = frames;
    j["clippings"] = clippings;
    j["compute"] = compute;
    return j.dump();
}

GardenAutopilot::GardenAutopilot(Engine& engine) : engine_(engine) {}

GardenAutopilot::~GardenAutopilot() {
    // The hook's callback captures this object, so it must not outlast it.
    if (hook_) engine_.RemoveHook(hook_);
}

void GardenAutopilot::Start(bool print, int giveUpFrames) {
    print_ = print;
    giveUpFrames_ = giveUpFrames;
    started_ = true;
    if (!hook_) hook_ = engine_.AddHook(FramePhase::DebugDraw, [this] { Step(); });
}

bool GardenAutopilot::FindGarden() {
    // Rows are planned once per garden: while the three references hold, the path and brush carry
    // on from the last frame.
    if (checker_.Get() && patch_.Get() && painter_.Get()) return true;
    checker_ = Ref<PercentageChecker>(FindActive<PercentageChecker>(engine_));
    patch_ = Ref<GrassPatchActivator>(FindActive<GrassPatchActivator>(engine_));
    painter_ = Ref<PositionPainter>(FindActive<PositionPainter>(engine_));
    if (!checker_.Get() || !patch_.Get() || !painter_.Get()) return false;
    brush_ = painter_->transform().Position();
    PlanRows();
    return true;
}

void GardenAutopilot::PlanRows() {
    path_.clear();
    next_ = 0;
    const Transform* a = patch_->uv00.Get();
    const Transform* b = patch_->uv11.Get();
    if (!a || !b) return;
    const Vector3 p0 = a->Position(), p1 = b->Position();
    // The floor of 0.1 keeps the spacing above zero; without it a zero scale would make the row
    // loop endless.
    const float radius = std::max(0.1f, painter_->_removeBrush.scale);
    // Rows a little closer than the brush is wide, so the soft rims of neighbours overlap.
    const float spacing = radius * 1.4f;
    const float xMin = std::min(p0.x, p1.x) + radius * 0.5f, xMax = std::max(p0.x, p1.x) - radius * 0.5f;
    const float zMin = std::min(p0.z, p1.z) + radius * 0.5f, zMax = std::max(p0.z, p1.z) - radius * 0.5f;
    const float y = patch_->transform().Position().y;
    bool leftToRight = true;
    // The extra half spacing leaves the last row within half a spacing of zMax. With radius 1 and
    // corners at z 0 and 10.5, rows run from 0.5 in steps of 1.4 to 8.9, and 10.3 is pulled back
    // to 10.
    for (float z = zMin; z <= zMax + spacing * 0.5f; z += spacing) {
        const float row = std::min(z, zMax);
        path_.emplace_back(leftToRight ? xMin : xMax, y, row);
        path_.emplace_back(leftToRight ? xMax : xMin, y, row);
        leftToRight = !leftToRight;
    }
}

bool GardenAutopilot::NextUncut(Vector3& target) const {
    const RenderTexture* cut = patch_->renderTexture.get();
    const Transform* a = patch_->uv00.Get();
    const Transform* b = patch_->uv11.Get();
    if (!cut || !cut->CpuPixels() || !a || !b) return false;
    const Vector3 p0 = a->Position(), p1 = b->Position();
    const int w = cut->Width(), h = cut->Height();
    const uint8_t* pixels = cut->CpuPixels();
    float best = std::numeric_limits<float>::max();
    bool found = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Four bytes per pixel, red first; a red of 128 or more counts as cut.
            if (pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4] >= 128) continue;
            // Pixel centre mapped between the corners: with 100 pixels over x 0 to 10, pixel 0
            // lies at 0.05. Using the brush's own height makes the distance purely horizontal.
            const Vector3 at((static_cast<float>(x) + 0.5f) / static_cast<float>(w) * (p1.x - p0.x) + p0.x, brush_.y,
                             (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * (p1.z - p0.z) + p0.z);
            const float d = (at - brush_).SqrMagnitude();
            if (d < best) {
                best = d;
                target = at;
                found = true;
            }
        }
    return found;
}

// Runs before the frame's scene changes, so it sees the garden that asked to move on.
void GardenAutopilot::Step() {
    if (!started_ || done_) return;
    ++frames_;
    if (!FindGarden()) {
        if (frames_ > 600) Finish("unfinished");  // ten seconds without a garden
        return;
    }
    report_.scene = SceneManager::GetActiveScene().name;
    report_.coverage = checker_->percentage;
    report_.clippings = patch_->ClippingsSpawned();
    // Tested before the frame limit, so a garden that finishes on the last allowed frame still
    // counts as cut.
    if (checker_->NextRequested()) {
        Finish("cut");
        return;
    }
    if (frames_ >= giveUpFrames_) {
        Finish("unfinished");
        return;
    }
    if (next_ >= path_.size()) {
        Vector3 target;
        if (NextUncut(target)) path_.push_back(target);
    }
    if (next_ < path_.size()) {
        const Vector3 to = path_[next_] - brush_;
        const float d = to.Magnitude();
        // A last short step lands exactly on the point, and the division by d below stays clear of
        // zero. From 1 unit away the brush arrives in four frames.
        if (d <= SPEED) {
            brush_ = path_[next_];
            ++next_;
        } else {
            brush_ = brush_ + to * (SPEED / d);
        }
    }
    Camera* camera = Camera::Main();
    if (!camera) return;
    const Vector3 screen = camera->WorldToScreenPoint(brush_);
    Input::SetMousePosition(Vector2(screen.x, screen.y));
    Input::SetMouseButton(0, true);
}

void GardenAutopilot::ReportUnfinished() {
    if (started_ && !done_) Finish("unfinished");
}

void GardenAutopilot::Finish(const std::string& outcome) {
    // Step and ReportUnfinished check this flag, so one run gives one report.
    done_ = true;
    report_.outcome = outcome;
    report_.frames = frames_;
    report_.compute = Compute::Device().Name();
    Input::SetMouseButton(0, false);
    if (print_) {
        std::printf("%s\n", report_.ToJson().c_str());
        std::fflush(stdout);
    }
    engine_.RequestQuit();
}

}  // namespace wob
