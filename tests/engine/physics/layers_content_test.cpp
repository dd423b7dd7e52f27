/*
 * Checks layer masks and how physics components come out of JSON content. Masks are built from
 * layer numbers and names, with bad entries logged and left out. An object tree is then loaded,
 * written back and copied, and its mask must survive both trips. The fixture clears the log before
 * each test, so the messages looked for come from that test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PhysicsFixture.h"
#include "engine/core/ObjectTree.h"

namespace wob::test {
namespace {

// A game-side component with a mask field, as the game's layer settings have.
class MaskHolder : public Component {
    WOB_COMPONENT(MaskHolder)
public:
    LayerMask mask;
    // This one method serves both loading and writing; in JSON the mask is a plain number.
    void Serialize(Archive& ar) override { ar.Field("mask", mask); }
};
// Registration lets the loader find the class by the "type" string in the content below.
WOB_REGISTER(MaskHolder);

using Layers = PhysicsTest;

TEST_F(Layers, MasksByNumberAndByName) {
    const LayerMask m = LayerMask::GetMask({8, 10});
    EXPECT_EQ(m.value, (1 << 8) | (1 << 10));
    EXPECT_TRUE(m.Contains(8));
    EXPECT_FALSE(m.Contains(9));
    // Shifting a 32-bit value by -1 or 32 is undefined in C++, so such numbers must be turned away
    // before any shift.
    EXPECT_FALSE(m.Contains(-1));
    EXPECT_FALSE(m.Contains(32));
    EXPECT_TRUE(LayerMask::Everything().Contains(31));
    EXPECT_FALSE(LayerMask::Nothing().Contains(0));

    // The bad layer is dropped and the good one kept, so the mask is 8 and not empty.
    EXPECT_EQ(LayerMask::GetMask({3, 40}).value, 1 << 3);
    EXPECT_TRUE(Log::Contains("layer 40 is outside 0..31", LogLevel::Error));

    EXPECT_EQ(LayerMask::LayerToName(0), "Default");
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::LayerToName(99), "");
    LayerMask::SetLayerName(10, "Element");
    EXPECT_EQ(LayerMask::GetMask({"Element", "UI", "Nowhere"}).value, (1 << 10) | (1 << 5));
    EXPECT_TRUE(Log::Contains("no layer is named \"Nowhere\"", LogLevel::Error));
    // An empty name removes the entry, and the lookup goes back to -1.
    LayerMask::SetLayerName(10, "");
    EXPECT_EQ(LayerMask::NameToLayer("Element"), -1);
}

TEST_F(Layers, CollidersAndMasksLoadFromContentByName) {
    // The sphere's radius is a string on purpose, and useGravity is left out to show that a
    // missing field keeps its default. The mask 3072 is 1024 + 2048, layers 10 and 11.
    const auto tree = nlohmann::json::parse(R"({
        "name": "gate", "layer": 10,
        "components": [
            { "type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [2, 3, 4], "enabled": false },
            { "type": "SphereCollider", "radius": "big" },
            { "type": "Rigidbody", "isKinematic": true },
            { "type": "MaskHolder", "mask": 3072 }
        ]
    })");
    GameObject* go = ObjectTree::Load(tree, {.context = "gate.json"});
    ASSERT_NE(go, nullptr);
    auto* box = go->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_FALSE(box->Enabled());
    EXPECT_EQ(box->size, Vector3(2, 3, 4));
    EXPECT_EQ(box->center, Vector3(0, 1, 0));
    ASSERT_NE(go->GetComponent<SphereCollider>(), nullptr);
    EXPECT_FLOAT_EQ(go->GetComponent<SphereCollider>()->radius, 0.5f);  // the bad value is refused
    EXPECT_TRUE(Log::Contains("gate.json"));
    EXPECT_TRUE(go->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_TRUE(go->GetComponent<Rigidbody>()->useGravity);
    EXPECT_EQ(go->GetComponent<MaskHolder>()->mask, LayerMask::GetMask({10, 11}));

    // The disabled box stays out of the world; the sphere is live.
    EXPECT_EQ(engine.Service<PhysicsWorld>().LiveColliderCount(), 1u);

    const nlohmann::json written = ObjectTree::Write(*go);
    // Index 3 holds because components are written in the order they were loaded.
    EXPECT_EQ(written["components"][3]["mask"], 3072);
    GameObject* copy = Instantiate(*go);
    EXPECT_EQ(copy->GetComponent<MaskHolder>()->mask.value, 3072);
    EXPECT_EQ(copy->GetComponent<BoxCollider>()->size, Vector3(2, 3, 4));
}

}  // namespace
}  // namespace wob::test
