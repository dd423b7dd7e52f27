/*
 * Chains a level's parts end to end and carries the runner along them. Init adds the finish, has
 * ValidateLevelPart link and place the parts, then sets up each part in order. After that DoFrame
 * adds to `travelDistance` within the part that `iPath` picks, moves the host's runner there, and
 * at each crossing switches part, scenery and speed; past the last part it reports the win. Until
 * the part list is filled, DoFrame does nothing.
 */
#include "run/track/Level.h"

#include <cmath>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/render/RenderSettings.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "run/GameConstanst.h"
#include "run/track/EnvironmentPart.h"
#include "run/track/GroupPath.h"
#include "run/track/LevelHost.h"

namespace wob {

WOB_REGISTER(Level);

// The run controller as the level's host (GameplayHost.cpp).
LevelHost* DefaultLevelHost();

namespace {
// The finish gates' flight is a bonus beyond the road: the progress bar is full as it starts.
bool IsFinishLine(const LevelPart& part) { return std::string_view(part.TypeName()) == "FinishLine"; }
}  // namespace

// Init does not touch this distance, so the run starts this far into the first part.
Level::Level() : travelDistance(GameConstanst::StartPosition) {}

void Level::Serialize(Archive& ar) {
    ar.Field("flySpeedMultiply", flySpeedMultiply);
    ar.Field("theme", theme);
    ar.Field("finishTemplate", finishTemplate);
}

// A host set by hand wins over the run controller. The result can be null, so callers check it.
LevelHost* Level::Host() { return host ? host : DefaultLevelHost(); }

std::vector<Ref<LevelPart>> Level::ActiveParts() const {
    std::vector<Ref<LevelPart>> parts;
    for (LevelPart* part : GetComponentsInChildren<LevelPart>(false)) parts.emplace_back(part);
    return parts;
}

LevelPart* Level::CurrentPart() const {
    if (levelParts.empty()) return nullptr;
    const int last = static_cast<int>(levelParts.size()) - 1;
    // Past the end the last part still answers: with 3 parts, `iPath` 3 gives index 2, so Width
    // and TravelTime keep working after the win.
    return levelParts[static_cast<size_t>(Mathf::Clamp(iPath, 0, last))].Get();
}

float Level::Width() const {
    const LevelPart* part = CurrentPart();
    return part ? part->Width() : LevelPart::WIDTH;
}

float Level::TravelTime() const {
    const LevelPart* part = CurrentPart();
    return part && part->Length() > 0.0f ? travelDistance / part->Length() : 0.0f;
}

bool Level::WithinBuildLimits(const GameObject& root, std::string& why) {
    // The walk keeps its own stack instead of recursing, so a very deep hierarchy cannot exhaust
    // the call stack. It stops at the first breach, and `why` is written only then.
    size_t objects = 0;
    std::vector<const Transform*> open{&root.transform()};
    while (!open.empty()) {
        const Transform* t = open.back();
        open.pop_back();
        if (++objects > MAX_LEVEL_OBJECTS) {
            why = "it holds more than " + std::to_string(MAX_LEVEL_OBJECTS) + " objects";
            return false;
        }
        for (const Transform* child : t->Children()) open.push_back(child);
        const auto* road = t->gameObject().GetComponent<RoadCreator::GroupPath>();
        if (!road) continue;
        const std::string name = "road '" + t->gameObject().Name() + "'";
        if (road->points.size() > MAX_ROAD_POINTS) {
            why = name + " has " + std::to_string(road->points.size()) + " points (at most " +
                  std::to_string(MAX_ROAD_POINTS) + ")";
            return false;
        }
        // Measured along the raw legs, so no road has to be sampled to refuse it: (0,0,0),
        // (0,0,30), (40,0,30) make 30 + 40 = 70.
        double length = 0.0;
        for (size_t i = 0; i < road->points.size(); ++i) {
            const Vector3& p = road->points[i];
            for (float c : {p.x, p.y, p.z})
                if (!(std::fabs(c) <= MAX_COORDINATE)) {
                    why = name + " has a point out of range (" + std::to_string(c) + ")";
                    return false;
                }
            if (i > 0) length += static_cast<double>(Vector3::Distance(road->points[i - 1], p));
        }
        if (length > static_cast<double>(MAX_ROAD_LENGTH)) {
            why = name + " is " + std::to_string(static_cast<long long>(length)) + " units long (at most " +
                  std::to_string(static_cast<long long>(MAX_ROAD_LENGTH)) + ")";
            return false;
        }
    }
    return true;
}

void Level::Init() {
    // Fog and scenery both follow `theme`, so it has to be chosen before Init.
    changeFogColor();
    totalPartTravelDistance = 0.0f;
    length = 0.0f;

    // A finish the level names but the game lacks gives way to the usual one; a level without
    // any finish template simply ends with a win once its last part is passed.
    std::string finishName = finishTemplate.empty() ? FINISH_LINE_TEMPLATE : finishTemplate;
    if (finishName != FINISH_LINE_TEMPLATE && !Resources::Exists(finishName)) {
        Log::Warning("Level '" + gameObject().Name() + "': no finish template '" + finishName + "'; it ends with \"" +
                     FINISH_LINE_TEMPLATE + "\"");
        finishName = FINISH_LINE_TEMPLATE;
    }
    if (Resources::Exists(finishName)) {
        if (GameObject* finishSource = Resources::LoadTemplate(finishName)) {
            // Sibling order is travel order, so the finish has to be the last child.
            if (GameObject* finish = Instantiate(*finishSource, &transform())) finish->transform().SetAsLastSibling();
        }
    }

    // Comes before the parts' own Init: an air line turns by its Backward part and flies to its
    // Next one, and both must be linked and in place.
    ValidateLevelPart();

    levelParts = ActiveParts();
    for (const Ref<LevelPart>& ref : levelParts) {
        LevelPart* part = ref.Get();
        if (!part) continue;
        part->Init();
        // Added after the part's Init, since a road knows its length only once sampled. Parts of
        // 100 and 80 with a FinishLine of 40 give 180.
        if (!IsFinishLine(*part)) length += part->Length();
    }
    iPath = 0;
    // Only the first two parts start with scenery; DoFrame shows one more ahead and hides the one
    // behind at each crossing.
    for (size_t i = 0; i < levelParts.size(); ++i)
        if (LevelPart* part = levelParts[i].Get()) part->SetActiveEnvironment(i <= 1);
}

void Level::ValidateLevelPart() {
    levelParts = ActiveParts();
    const size_t count = levelParts.size();
    // Goes front to back because each part is placed from the pose its predecessor has just been
    // given. The first part stays where it stands and sets the place of the whole chain.
    for (size_t i = 0; i < count; ++i) {
        LevelPart* part = levelParts[i].Get();
        part->Next = i + 1 < count ? levelParts[i + 1] : Ref<LevelPart>();
        if (i == 0) {
            part->Backward = nullptr;
            continue;
        }
        LevelPart* previous = levelParts[i - 1].Get();
        part->Backward = previous;
        part->transform().SetRotation(Quaternion::LookRotation(previous->OutDirection(), Vector3::up));
        part->transform().SetPosition(previous->EndPoint());
    }
    RefreshEnvironment();
}

void Level::RefreshEnvironment() {
    environmentParts.clear();
    // Inactive scenery is included, so a part whose surroundings are still hidden already wears
    // the right theme when they are shown.
    for (EnvironmentPart* scenery : GetComponentsInChildren<EnvironmentPart>(true)) {
        environmentParts.emplace_back(scenery);
        scenery->ActiveTheme(static_cast<int>(theme));
    }
}

void Level::RandomTheme() {
    // Water is kept for hand-made levels: the draw stops one short of it.
    theme = static_cast<EnvironmentTheme>(Random::Range(0, ENVIRONMENT_THEME_COUNT - 1));
}

void Level::changeFogColor() {
    RenderSettings::fogColor =
        theme == EnvironmentTheme::BlueCity ? Color(0.0f, 132.0f / 255.0f, 2.0f / 255.0f, 1.0f) : Color::black;
}

void Level::PlaceRunner() {
    LevelPart* part = CurrentPart();
    LevelHost* h = Host();
    Transform* runner = h ? h->Runner() : nullptr;
    if (!part || !runner) return;
    const float t = part->Length() > 0.0f ? travelDistance / part->Length() : 0.0f;
    runner->SetRotation(part->GetDirectionAtTime(t));
    runner->SetPosition(part->GetPointAtTime(t));
}

void Level::ThrowBack(float distance) {
    // A throw never returns to an earlier part. After 3 units, a throw of 5 leaves -2; a road
    // clamps that to its start, where the runner waits until the distance is made up.
    travelDistance -= distance;
    PlaceRunner();
}

void Level::DoFrame() {
    LevelPart* part = CurrentPart();
    LevelHost* h = Host();
    const int count = static_cast<int>(levelParts.size());
    // Past the end the run is over: the win has been called once and must not come again.
    if (!part || !h || iPath >= count) return;

    travelDistance += Time::SmoothDeltaTime() * h->Speed();
    if (travelDistance <= part->Length()) {
        PlaceRunner();
        return;
    }

    // The overshoot is dropped: the runner stands for this frame and starts the next part at 0.
    totalPartTravelDistance += part->Length();
    travelDistance = 0.0f;
    // Exit comes before the index moves and Enter after it, so two parts are never entered at
    // once. The last part gets its Exit too, ahead of the win.
    part->Exit();
    ++iPath;
    if (iPath >= count) {
        h->Win();
        return;
    }

    LevelPart* entered = CurrentPart();
    entered->Enter();
    entered->SetActiveEnvironment(true);
    if (LevelPart* next = entered->Next.Get()) next->SetActiveEnvironment(true);
    if (LevelPart* behind = entered->Backward.Get()) behind->SetActiveEnvironment(false);
    h->SetSpeed(entered->speed);
    // Holds on entering the next-to-last part: index 4 of 6.
    if (iPath == count - 2) StartNearFogFade();
}

void Level::StartNearFogFade() {
    fogFade.Kill();
    fogFade = Tweens::Float(0.0f, 1.0f, 4.0f, [](float value) {
                  const float v = Mathf::Clamp01(value);
                  const float s = RenderSettings::fogStartDistance;
                  const float e = RenderSettings::fogEndDistance;
                  // Each step starts from the current distance, not the one at the start of the
                  // fade, so the gaps close faster than evenly: a gap of 100 is 90 after a step at
                  // v = 0.1 and 72 after one at 0.2. At v = 1 both distances reach the near
                  // values.
                  RenderSettings::fogStartDistance = s + v * (GameConstanst::FogStartDistanceNear - s);
                  RenderSettings::fogEndDistance = e + v * (GameConstanst::FogEndDistanceNear - e);
              }).SetTarget(&gameObject());
}

}  // namespace wob
