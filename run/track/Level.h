#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "run/track/EnvironmentTheme.h"
#include "run/track/LevelPart.h"

namespace wob {

class EnvironmentPart;
class LevelHost;

// A level: the ordered chain of track parts below it and the runner's progress along it. The
// runner moves by distance alone; the current part's path turns that distance into its place
// and facing every frame.
class Level final : public Component {
    WOB_COMPONENT(Level)
public:
    // Name of the template appended as the finish stretch of a level that names none.
    static constexpr const char* FINISH_LINE_TEMPLATE = "FinishLine";

    // What one level may ask the game to build. The longest shipped road is under 300 units
    // and the largest level under 500 objects; these leave room for much bigger levels while
    // keeping a damaged or hostile file from asking for gigabytes of road.
    static constexpr float MAX_ROAD_LENGTH = 20000.0f;      // each road, along its points
    static constexpr size_t MAX_ROAD_POINTS = 1000;         // control points of each road
    static constexpr float MAX_COORDINATE = 1.0e6f;         // of every control point
    static constexpr size_t MAX_LEVEL_OBJECTS = 50000;      // objects in the whole level tree
    // Whether the level tree under `root` stays within the limits above; `why` names the first
    // part that does not.
    static bool WithinBuildLimits(const GameObject& root, std::string& why);

    float flySpeedMultiply = 2.0f;
    std::vector<Ref<LevelPart>> levelParts;
    EnvironmentTheme theme = EnvironmentTheme::PurpleCity;
    // The finish stretch this level ends with: the bonus stage ("FinishLine") or another finish
    // template, such as the row of gates ("FinishGates").
    std::string finishTemplate = FINISH_LINE_TEMPLATE;
    int iPath = 0;
    float travelDistance;
    float totalPartTravelDistance = 0.0f;
    std::vector<Ref<EnvironmentPart>> environmentParts;
    // Who the level reports to; null means the run controller (`Gameplay::Instance`).
    LevelHost* host = nullptr;

    Level();

    void Init();
    void DoFrame();

    // The part the runner is on; the last part once it has passed the end. Null without parts.
    LevelPart* CurrentPart() const;
    float Width() const;
    float TravelDistance() const { return travelDistance; }
    float TravelTime() const;
    float GlobalTravelDistance() const { return totalPartTravelDistance + travelDistance; }
    // Sum of the part lengths, the finish gates' flight left out.
    float Length() const { return length; }
    void SetLength(float value) { length = value; }

    void ThrowBack(float distance);
    void ValidateLevelPart();
    void RandomTheme();
    void RefreshEnvironment();
    void changeFogColor();

    void Serialize(Archive& ar) override;

private:
    LevelHost* Host();
    // Puts the runner where the current part's path says for the travel distance.
    void PlaceRunner();
    void StartNearFogFade();
    std::vector<Ref<LevelPart>> ActiveParts() const;

    float length = 0.0f;
    TweenHandle fogFade;
};

}  // namespace wob
