/*
 * Builds a playable level at random from template objects. GenerateLevel first has Problem check
 * the templates, then copies a level and a road, draws patterns until the road is nearly used up,
 * and sets them out along it in list order. Colour patterns go in with enough loose body parts
 * ahead of them to pay their price, and the remaining length is filled by weighted kind and
 * difficulty. The length budget and the final placement both count GetElementLength plus
 * ELEMENT_DISTANCE for a pattern, so the two must change together. Draws come from the shared
 * Random, so adding or reordering one changes the levels a given seed produces.
 */
#include "blob/analysis/ElementAnalysis.h"

#include <algorithm>
#include <list>

#include "app/device/Utils.h"
#include "blob/element/Element.h"
#include "blob/element/GroupElement.h"
#include "blob/obstacles/MaterialObstacle.h"
#include "blob/pickups/BlobElement.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "run/track/GroupPath.h"
#include "run/track/Level.h"

namespace wob {

WOB_REGISTER(ElementAnalysis);

namespace {
// Copies keep their template's name, so a saved level reads like the patterns it was made of.
GameObject* CopyNamed(const GameObject& source, Transform* parent) {
    GameObject* copy = Instantiate(source, parent);
    if (copy) copy->SetName(source.Name());
    return copy;
}

// Compares the exact type name instead of casting, so an element of another type name gets the
// flat length of 8 and counts as having no price and no loose parts.
bool IsExactlyGroup(const Element& e) { return std::string_view(e.TypeName()) == "GroupElement"; }

template <class T>
bool AnyMissing(const std::vector<Ref<T>>& list) {
    // An empty list counts as missing, because a draw from it would have no valid index; any_of
    // alone would let it pass.
    return list.empty() || std::any_of(list.begin(), list.end(), [](const Ref<T>& r) { return !r; });
}
}  // namespace

const std::vector<int>& ElementAnalysis::KindWeights() {
    // The position in the list is the kind id handed to GetElement. Ids 0 and 1 weigh nothing and
    // ids 2, 3 and 4 get 30, 30 and 40 out of 100, so renumbering the kinds means reordering
    // these.
    static const std::vector<int> weights{0, 0, 30, 30, 40};
    return weights;
}

void ElementAnalysis::Serialize(Archive& ar) {
    ar.Field("levelTemplate", levelTemplate);
    ar.Field("groupPaths", groupPaths);
    ar.Field("babyPatterns", babyPatterns);
    ar.Field("colorPatterns", colorPatterns);
    ar.Field("blockPatterns", blockPatterns);
    ar.Field("obstaclePatterns", obstaclePatterns);
    ar.Field("singlePatterns", singlePatterns);
    ar.Field("megaKicker", megaKicker);
}

// Returns the first problem found, or an empty string when there is none. The order matters: the
// last check dereferences every baby pattern, which only works once the missing ones have been
// ruled out.
std::string ElementAnalysis::Problem() const {
    if (!levelTemplate) return "levelTemplate is missing";
    if (AnyMissing(groupPaths)) return "groupPaths is empty or names a missing template";
    if (AnyMissing(babyPatterns)) return "babyPatterns is empty or names a missing template";
    if (AnyMissing(colorPatterns)) return "colorPatterns is empty or names a missing template";
    if (AnyMissing(blockPatterns)) return "blockPatterns is empty or names a missing template";
    if (AnyMissing(obstaclePatterns)) return "obstaclePatterns is empty or names a missing template";
    if (AnyMissing(singlePatterns)) return "singlePatterns is empty or names a missing template";
    if (!megaKicker) return "megaKicker is missing";
    // Colour patterns are paid for with loose parts; a baby pattern without any would never pay.
    if (std::none_of(babyPatterns.begin(), babyPatterns.end(),
                     [](const Ref<GroupElement>& p) { return GetRescueCount(*p) > 0; }))
        return "babyPatterns holds no loose body part (BlobElement)";
    return "";
}

// Range leaves out its upper bound, so a count of 3 gives 0, 1 or 2. The count must be at least 1,
// which Problem ensures for the lists used here.
int ElementAnalysis::RandomIndex(size_t count) {
    // Every template of an array can be drawn, the last one included.
    return Random::Range(0, static_cast<int>(count));
}

// Returns the template itself, not a copy, or null for an unknown kind or an empty list.
Element* ElementAnalysis::GetElement(int id, float difficulty) const {
    std::vector<Element*> pool;
    auto take = [&pool](const auto& list) {
        for (const auto& r : list) pool.push_back(r.Get());
    };
    switch (id) {
        case BABY: take(babyPatterns); break;
        case COLOR: take(colorPatterns); break;
        case BLOCK: take(blockPatterns); break;
        case OBSTACLE: take(obstaclePatterns); break;
        case SINGLE: take(singlePatterns); break;
        default: return nullptr;
    }
    if (pool.empty()) return nullptr;
    const int count = static_cast<int>(pool.size());
    // Lists must run from easy to hard. With 5 templates and difficulty 0.5, k is 2 and the draw
    // is among entries 0 to 2; difficulty 0 allows only the first, and values above 1 count as 1.
    const int k = Mathf::RoundToInt(Mathf::Clamp01(difficulty) * static_cast<float>(count - 1));
    // Up to and including entry k: the hardest template a difficulty opens can come up too.
    return pool[static_cast<size_t>(Random::Range(0, k + 1))];
}

// A group is as long as its farthest member's position: members at 0, 6 and 14 make 14. The search
// also yields the group itself, which is skipped, and a group with no members has length 0.
float ElementAnalysis::GetElementLength(const Element& e) {
    if (!IsExactlyGroup(e)) return 8.0f;
    float longest = 0.0f;
    bool any = false;
    for (Element* member : e.GetComponentsInChildren<Element>(true)) {
        if (member == &e) continue;
        // The first member sets the value outright, so positions of -5 and -2 give -2 and not the
        // starting 0.
        longest = any ? std::max(longest, member->LocalPosition()) : member->LocalPosition();
        any = true;
    }
    return any ? longest : 0.0f;
}

// Adds up the minimums of all the obstacles in the group: two that ask for 3 and 4 make a need of
// 7, which GenerateLevel covers with rescues.
float ElementAnalysis::GetTotalMinColor(const Element& e) {
    if (!IsExactlyGroup(e)) return 0.0f;
    float need = 0.0f;
    for (MaterialObstacle* blocks : e.GetComponentsInChildren<MaterialObstacle>(true))
        need += static_cast<float>(blocks->MinValue());
    return need;
}

int ElementAnalysis::GetRescueCount(const Element& e) {
    if (!IsExactlyGroup(e)) return 0;
    return static_cast<int>(e.GetComponentsInChildren<BlobElement>(true).size());
}

// Returns null when the templates have a problem, with the reason kept in problem_. That check
// comes before any copy, so a refusal leaves nothing behind in the scene.
Level* ElementAnalysis::GenerateLevel(float difficulty) {
    problem_ = Problem();
    if (!problem_.empty()) return nullptr;

    const RandomPercent picker(KindWeights());
    GameObject* levelObject = CopyNamed(levelTemplate->gameObject(), nullptr);
    Level* level = levelObject->GetComponent<Level>();
    GameObject* pathObject =
        CopyNamed(groupPaths[static_cast<size_t>(RandomIndex(groupPaths.size()))]->gameObject(), &levelObject->transform());
    pathObject->transform().SetAsFirstSibling();
    auto* path = pathObject->GetComponent<RoadCreator::GroupPath>();
    path->CalculateEvenlySpacedPoints();
    const float roadLength = path->Length();
    Transform* into = &pathObject->transform();

    std::list<Element*> entries;
    float used = 0.0f;
    auto take = [&](const Element& source) -> Element* {
        GameObject* copy = CopyNamed(source.gameObject(), into);
        Element* e = copy->GetComponent<Element>();
        // Charged as soon as the copy is made, so `used` already includes a filler when the loop
        // below decides whether it fits.
        used += GetElementLength(*e) + ELEMENT_DISTANCE;
        return e;
    };

    // Gives 2 to 5 colour patterns, as the upper bound is left out.
    const int colourCount = Random::Range(2, 6);
    for (int i = 0; i < colourCount; ++i) {
        Element* colour = take(*colorPatterns[static_cast<size_t>(RandomIndex(colorPatterns.size()))]);
        // Pushing to the front puts the rescues before the colour they pay for. With a need of 5
        // and babies worth 3 each, the list becomes second baby, first baby, colour. Appending
        // instead would place the price before the means to pay it.
        entries.push_front(colour);
        const float need = GetTotalMinColor(*colour);
        if (need <= 0.0f) continue;
        int rescued = 0;
        // Patterns without loose parts may be drawn and add nothing; the loop can still end
        // because Problem insists on at least one that has some.
        while (static_cast<float>(rescued) < need) {
            Element* baby = take(*babyPatterns[static_cast<size_t>(RandomIndex(babyPatterns.size()))]);
            entries.push_front(baby);
            rescued += GetRescueCount(*baby);
        }
    }

    // On a road of 200, filling goes on while less than 160 is used. A filler that brings the
    // total to 185 stays and ends the loop; one that brings it to 210 is removed again.
    while (used < roadLength - 40.0f) {
        const Element* source = GetElement(picker.RandomValue(), difficulty);
        Element* filler = take(*source);
        if (used > roadLength) {
            // Off the road first: the destruction waits for the end of the frame.
            filler->transform().SetParent(nullptr);
            Object::Destroy(&filler->gameObject());
            break;
        }
        auto at = entries.begin();
        // The extra 1 allows the position after the last entry: with 3 entries the draw is 0 to 3,
        // and 3 appends.
        std::advance(at, Random::Range(0, static_cast<int>(entries.size()) + 1));
        entries.insert(at, filler);
    }

    // The first pattern starts at 20, a lead-in that `used` does not count. If it is 8 long, the
    // second starts at 28 plus ELEMENT_DISTANCE.
    float d = 20.0f;
    int index = 0;
    for (Element* e : entries) {
        // Keeps the order of the children the same as the order along the road.
        e->transform().SetSiblingIndex(index++);
        e->SetPosition(d);
        d += GetElementLength(*e) + ELEMENT_DISTANCE;
    }

    // Stays out of the list and the length budget: its place is fixed, 0.1 short of the road's
    // end.
    GameObject* kicker = CopyNamed(megaKicker->gameObject(), into);
    kicker->GetComponent<Element>()->SetPosition(roadLength - 0.1f);

    level->RandomTheme();
    path->InitEditor();
    level->ValidateLevelPart();
    return level;
}

}  // namespace wob
