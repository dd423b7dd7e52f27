#pragma once
#include <string>
#include <span>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace wob {

class GameObject;

// Small device, scene and random helpers shared by the screens and the level tool.
class Utils final {
public:
    Utils() = delete;

    // A short message to the player: on the desktop, a pill drawn over everything for two
    // seconds; messages that come while one shows wait their turn.
    static void Toast(const std::string& message);
    // Puts `obj` and everything below it on render layer `newLayer`, depth first in child
    // order. Nothing for an empty object.
    static void SetLayerRecursively(GameObject* obj, int newLayer);

    // The game is laid out and played as on a phone on every platform (touch first, portrait
    // screens), so code that asks takes the phone's path.
    static constexpr bool MobilePlatform = true;

    // Sets up the bridge to the phone's own utilities once; later calls do nothing. This
    // build has no phone bridge, so there is no activity to reach and nothing else to set up.
    static void InitPlugin();
    static bool PluginReady();

    // -1 or +1, each half of the time.
    static int RandomSign();
    // A point spread evenly over the triangle of the first three points; the origin (with an
    // error in the log) when there are fewer than three.
    static Vector2 RandomWithinTriangle(std::span<const Vector2> triangle);
    // (v.x, v.z): a point on the ground seen from above.
    static Vector2 Vector3XZ(const Vector3& v) { return {v.x, v.z}; }
};

// A weighted pick: the pool holds index i as many times as weights[i] says (a weight of 0 or
// below adds nothing), and a draw takes one entry of the pool uniformly from the game's
// generator. With weights {50, 30, 20}, index 0 comes out half of the time.
class RandomPercent final {
public:
    explicit RandomPercent(const std::vector<int>& weights);

    // An index into the weights; -1 when every weight is 0 or below (nothing to draw).
    int RandomValue() const;

    std::vector<int> data;
};

}  // namespace wob
