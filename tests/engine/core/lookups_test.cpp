// A walk down a tree answers "is this one of those?" by the component's concrete type, kept for
// the walk's few types at a time; every answer must still be the cast's own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"

namespace wob::test {
namespace {

class Shape : public Component {};
// A second base, so that the part asked for sits away from the component's start.
class Marked {
public:
    virtual ~Marked() = default;
    int mark = 0;
};

template <int N>
class Kind final : public Shape, public Marked {
    WOB_COMPONENT(Kind)
};
template <int N>
class Plain final : public Shape {
    WOB_COMPONENT(Plain)
};

// Sixty concrete types (more than a walk keeps answers for), a few on each object.
constexpr int KINDS = 30;
template <int... N>
std::vector<std::function<void(GameObject&)>> Adders(std::integer_sequence<int, N...>) {
    return {[](GameObject& g) { g.AddComponent<Kind<N>>(); }..., [](GameObject& g) { g.AddComponent<Plain<N>>(); }...};
}

void AddSome(GameObject& go, int seed) {
    static const std::vector<std::function<void(GameObject&)>> adders = Adders(std::make_integer_sequence<int, KINDS>());
    for (int k = 0; k < 1 + seed % 3; ++k) adders[static_cast<size_t>(seed * 7 + k * 5) % adders.size()](go);
}

// What the walk must find: every component the cast accepts, in preorder, below inactive
// objects only when asked.
template <class T>
void Expected(const GameObject& go, bool includeInactive, std::vector<T*>& out) {
    if (!includeInactive && !go.ActiveInHierarchy()) return;
    for (Component* c : go.GetComponents<Component>())
        if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    for (const Transform* child : go.transform().Children()) Expected(child->gameObject(), includeInactive, out);
}

TEST(Lookups, AWalkFindsWhatTheCastFindsWhateverTheMixOfTypes) {
    Engine engine;
    GameObject* root = GameObject::Create("root");
    int seed = 1;
    std::function<void(GameObject*, int)> grow = [&](GameObject* at, int depth) {
        for (int i = 0; i < 4; ++i) {
            GameObject* child = GameObject::Create("n" + std::to_string(seed), &at->transform());
            AddSome(*child, seed);
            if (seed % 5 == 0) child->SetActive(false);
            ++seed;
            if (depth < 3) grow(child, depth + 1);
        }
    };
    grow(root, 0);
    for (const bool inactive : {false, true}) {
        SCOPED_TRACE(inactive ? "inactive included" : "active only");
        auto check = [&](auto* typeTag) {
            using T = std::remove_pointer_t<decltype(typeTag)>;
            std::vector<T*> expected;
            Expected<T>(*root, inactive, expected);
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(root->GetComponentsInChildren<T>(inactive), expected);
        };
        check(static_cast<Shape*>(nullptr));
        check(static_cast<Marked*>(nullptr));
        check(static_cast<Kind<3>*>(nullptr));
        check(static_cast<Plain<4>*>(nullptr));
        check(static_cast<Plain<KINDS - 1>*>(nullptr));
        check(static_cast<Transform*>(nullptr));
        check(static_cast<Component*>(nullptr));
    }
}

}  // namespace
}  // namespace wob::test
