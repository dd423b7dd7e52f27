#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace wob {

class Element;
class GroupElement;
class Level;
namespace RoadCreator {
class GroupPath;
}

// The level maker: copies an empty level, gives it one of the road shapes, and fills the road
// with patterns drawn from five arrays (loose parts, colour blocks, blocks, obstacles, single
// elements), each ordered from easy to hard, so that a higher difficulty opens the later ones.
// Colour patterns come with enough loose parts before them to pay what the blocks cost.
// Nothing in the running game calls it; the authoring tool does and saves what it makes.
class ElementAnalysis final : public Component {
    WOB_COMPONENT(ElementAnalysis)
public:
    static constexpr float ELEMENT_DISTANCE = 5.0f;
    // Kind numbers, also the order of the picker's weights.
    enum Kind { BABY = 0, COLOR = 1, BLOCK = 2, OBSTACLE = 3, SINGLE = 4 };
    // The weights of the filler's pick: loose parts and colour blocks come only with the
    // colour patterns drawn first.
    static const std::vector<int>& KindWeights();

    Ref<Level> levelTemplate;
    std::vector<Ref<RoadCreator::GroupPath>> groupPaths;
    std::vector<Ref<GroupElement>> babyPatterns;
    std::vector<Ref<GroupElement>> colorPatterns;
    std::vector<Ref<GroupElement>> blockPatterns;
    std::vector<Ref<GroupElement>> obstaclePatterns;
    std::vector<Ref<Element>> singlePatterns;
    Ref<Element> megaKicker;

    // A new level (a root object outside any parent) with a generated road; null, with the
    // reason in `Problem()`, when a template it needs is missing.
    Level* GenerateLevel(float difficulty);
    // A template of kind `id` for the difficulty (clamped to 0..1): a uniform pick among the
    // first round(difficulty x (count - 1)) + 1 entries. Null for another kind or an empty array.
    Element* GetElement(int id, float difficulty) const;

    static float GetElementLength(const Element& e);
    static float GetTotalMinColor(const Element& e);
    static int GetRescueCount(const Element& e);

    // Empty when every array GenerateLevel draws from holds a template; otherwise names the
    // first array that does not (or the missing level, kicker or loose parts).
    std::string Problem() const;

    void Serialize(Archive& ar) override;

private:
    static int RandomIndex(size_t count);
    std::string problem_;
};

}  // namespace wob
