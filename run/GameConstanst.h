#pragma once
#include <string_view>

namespace wob {

// Values fixed at build time and shared by the whole game. The odd spelling is the name the
// rest of the game uses, so it stays.
struct GameConstanst {
    // Layer numbers. Only `UILayer` is read: skin previews go on it so the interface camera
    // draws them.
    static constexpr int Gameplay = 8;
    static constexpr int Player = 9;
    static constexpr int Element = 10;
    static constexpr int Obstacle = 11;
    static constexpr int UILayer = 5;
    static constexpr std::string_view ObstacleTag = "Obstacle";

    // Fog fades move towards these. Near and far hold the same numbers, so a fade only changes
    // the fog when a scene's dressing set it to something else first.
    static constexpr float FogStartDistanceNear = 80.0f;
    static constexpr float FogEndDistanceNear = 150.0f;
    static constexpr float FogStartDistanceFar = 80.0f;
    static constexpr float FogEndDistanceFar = 150.0f;

    // Flying stretches carry their own height; this one is not read.
    static constexpr float FlyHeight = 5.0f;
    // Distance into the first track part where a run starts, and a new level's travel distance.
    static constexpr float StartPosition = 6.0f;
    // A win pays blob size x 20 x this, rounded.
    static constexpr int COIN_MUL_VALUE = 5;
    // The runner's jump keeps its own numbers; these two are not read.
    static constexpr float START_JUMP_VELOCITY = 10.5f;
    static constexpr float JUMP_GRAVITY = 16.0f;
};

}  // namespace wob
