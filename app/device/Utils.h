#pragma once
#include <string>
#include <vector>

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
