/*
 * Checks how the blob's body reacts to hits, pickups and skins: which parts come off, which motion
 * and shape follow, when the run is lost and what the effects look like. Most tests act through
 * Hit, which hands a part to Blob::Decrease, or through Increase, Connect and Disconnect, and read
 * the result through the fixture's helpers. Size changes at once while the scales on the
 * transforms follow over time, so tests run frames with Seconds before they read a scale. A
 * changed skin takes effect only with another Init, so the skin tests set it first and then call
 * Init again.
 */
#include <cmath>
#include <string>

#include "BodyFixture.h"
#include "engine/core/ObjectTree.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace wob::test {
namespace {

using T = BlobType;
using Parts = std::vector<BlobType>;

// Both lists must hold the parts in the same order. Increase gives back the first missing part in
// that order, so moving a part in the figure changes which one returns first.
TEST_F(BodyTest, InitLinksEveryPartToItsRendererAndItsBlobInHierarchyOrder) {
    ASSERT_EQ(blob->blobMuscles.size(), 6u);
    ASSERT_EQ(blob->muscles.size(), 6u);
    const Parts order{T::Head, T::Body, T::ArmLeft, T::ArmRight, T::LegLeft, T::LegRight};
    for (size_t i = 0; i < order.size(); ++i) {
        BlobMuscle* m = blob->blobMuscles[i].Get();
        EXPECT_EQ(m->type, order[i]);
        EXPECT_EQ(blob->muscles[i].first, order[i]);
        EXPECT_EQ(m->Blob(), blob);
        ASSERT_NE(m->blobRenderer(), nullptr);
        EXPECT_EQ(m->blobRenderer()->type, m->type);
        EXPECT_TRUE(m->alive);
    }
    EXPECT_EQ(blob->SkinModel(), model->GetComponent<SkinModel>());
    EXPECT_NE(blob->Animator(), nullptr);
    ASSERT_NE(blob->bubbleModel.Get(), nullptr);
    EXPECT_FALSE(BubbleShown());
    EXPECT_FLOAT_EQ(blob->Size(), 1.0f);
    // Init has already prepared two copies for each effect tag, before any hit asks for one.
    for (const char* tag : {Blob::EXPLODE_FX_TAG, Blob::SPLAT_FX_TAG})
        EXPECT_EQ(CoolPool::Instance()->List(tag)->size(), 2u) << tag;
}

// A hit on the body never takes the body itself while the blob is still a figure, and it costs no
// size.
TEST_F(BodyTest, AHitOnTheBodyTakesTheArmsAndHeadAndAgainOnlyPulsesAndSplats) {
    Hit(T::Body);
    EXPECT_EQ(Detached(), (Parts{T::Head, T::ArmLeft, T::ArmRight}));
    EXPECT_EQ(Pulses(), 3u);
    EXPECT_STREQ(Motion(), "run");
    EXPECT_FALSE(BubbleShown());
    EXPECT_FLOAT_EQ(blob->Size(), 1.0f);

    Hit(T::Body);
    EXPECT_EQ(Detached(), (Parts{T::Head, T::ArmLeft, T::ArmRight}));
    // Three more pulses come although nothing was left to take off, so the pulses belong to the
    // hit and not to the parts lost.
    EXPECT_EQ(Pulses(), 6u);
    // Each hit shows a burst at the blob and leaves a splat mark; the two prepared of each
    // are in use now.
    const auto& bursts = *CoolPool::Instance()->List(Blob::EXPLODE_FX_TAG);
    // These are references to the pool's own lists, so the mark added by the third hit shows up in
    // splats without asking again.
    const auto& splats = *CoolPool::Instance()->List(Blob::SPLAT_FX_TAG);
    EXPECT_EQ(bursts.size(), 2u);
    EXPECT_TRUE(bursts[0]->ActiveSelf() && bursts[1]->ActiveSelf());
    EXPECT_TRUE(splats[0]->ActiveSelf() && splats[1]->ActiveSelf());
    EXPECT_EQ(bursts[0]->transform().Position(), blobObject->transform().Position());
    // A third mark grows the pool; bursts go back after 5 s, marks stay.
    Hit(T::Body);
    EXPECT_EQ(splats.size(), 3u);
    // This runs just past the 5 s after which bursts go back.
    Seconds(5.1f);
    EXPECT_FALSE(bursts[0]->ActiveSelf());
    EXPECT_TRUE(splats[0]->ActiveSelf());
}

// The legs alone choose the motion: two give run, one gives oneleg, none gives crawl. The bubble
// needs all five parts around the body gone, so a single arm or the head is enough to prevent it.
TEST_F(BodyTest, TheRemainingPartsChooseTheMotionAndTheBubble) {
    struct Case {
        const char* what;
        Parts off;
        const char* motion;
        bool bubble;
    };
    const Case cases[] = {
        {"whole", {}, "run", false},
        {"no head, no arms", {T::Head, T::ArmLeft, T::ArmRight}, "run", false},
        {"left leg gone", {T::LegLeft}, "oneleg", false},
        {"right leg gone, arms gone", {T::LegRight, T::ArmLeft, T::ArmRight}, "oneleg", false},
        {"no legs", {T::LegLeft, T::LegRight}, "crawl", false},
        {"no legs, one arm left", {T::LegLeft, T::LegRight, T::Head, T::ArmLeft}, "crawl", false},
        {"no legs, head left", {T::LegLeft, T::LegRight, T::ArmLeft, T::ArmRight}, "crawl", false},
        {"only the body", {T::LegLeft, T::LegRight, T::Head, T::ArmLeft, T::ArmRight}, "crawl", true},
    };
    for (const Case& c : cases) {
        // HumanMode puts all parts back, so no case inherits losses from the one before.
        // Disconnect is used and not Hit because it takes off just the named part and leaves the
        // size alone.
        blob->HumanMode();
        for (T t : c.off) blob->Disconnect(t);
        EXPECT_STREQ(Motion(), c.motion) << c.what;
        EXPECT_EQ(blob->bubbleOnly, c.bubble) << c.what;
        EXPECT_EQ(BubbleShown(), c.bubble) << c.what;
        // The body mesh and the bubble take turns: exactly one of them is visible.
        EXPECT_EQ(BodyMeshShown(), !c.bubble) << c.what;
    }
}

TEST_F(BodyTest, LosingTheLastArmMakesABubbleAndThatHitAlreadyShrinksIt) {
    // After these four hits the body and the right arm remain, and none of the hits has cost size.
    for (T t : {T::LegLeft, T::LegRight, T::Head, T::ArmLeft}) Hit(t);
    EXPECT_FLOAT_EQ(blob->Size(), 1.0f);
    EXPECT_FALSE(BubbleShown());
    // The order inside this one hit matters: the arm comes off, the blob becomes a bubble, and the
    // same hit then counts as one on a bubble, taking 1.0 to 0.9.
    Hit(T::ArmRight);
    EXPECT_TRUE(BubbleShown());
    EXPECT_FALSE(BodyMeshShown());
    EXPECT_FLOAT_EQ(blob->Size(), 0.9f);
    // Size is 0.9 at once; the visible scale needs this time to arrive there.
    Seconds(0.4f);
    EXPECT_NEAR(blobObject->transform().LocalScale().x, 0.9f, 1e-4f);
}

TEST_F(BodyTest, AsABubbleTheThirdHitKillsOnceAndExactlyPointSevenLives) {
    // Going straight to the bubble leaves the size at 1, so the three hits start from a known
    // value.
    blob->BubbleMode();
    ASSERT_TRUE(BubbleShown());
    Hit(T::Body);
    Hit(T::Body);
    EXPECT_FALSE(blob->IsDead());
    EXPECT_EQ(Losses(), 0);
    // 1 - 0.1 - 0.1 - 0.1 in single precision is 0.69999993, just under the line.
    Hit(T::Body);
    EXPECT_LT(blob->Size(), 0.7f);
    EXPECT_TRUE(blob->IsDead());
    EXPECT_EQ(Losses(), 1);
    // Death takes the body as well, which makes six, where a living bubble has lost five.
    EXPECT_EQ(Detached().size(), 6u);
    EXPECT_FALSE(BubbleShown());
    // Whatever still shrinks a dead blob does not lose the run a second time.
    blob->Decrease(0.1f);
    EXPECT_EQ(Losses(), 1);
}

TEST_F(BodyTest, AColourPenaltyToExactlyPointSevenDoesNotKillAnythingBelowDoes) {
    // One subtraction of 0.3 lands exactly on the float 0.7, unlike three of 0.1. The limit itself
    // is still alive, so the comparison in the blob has to be a strict one. This form of Decrease
    // shrinks a whole figure too, without taking parts.
    blob->Decrease(0.3f);
    EXPECT_FLOAT_EQ(blob->Size(), 0.7f);
    EXPECT_FALSE(blob->IsDead());
    EXPECT_EQ(Losses(), 0);
    blob->Decrease(0.0001f);
    EXPECT_TRUE(blob->IsDead());
    EXPECT_EQ(Losses(), 1);
}

TEST_F(BodyTest, PickupsBringBackTheFirstMissingPartOrGrowTheWholeBlob) {
    // Nothing is missing, so the pickup adds to the size: 1.0 becomes 1.1.
    blob->Increase();
    EXPECT_FLOAT_EQ(blob->Size(), 1.1f);
    Seconds(0.4f);
    EXPECT_NEAR(blobObject->transform().LocalScale().y, 1.1f, 1e-4f);

    Hit(T::LegLeft);
    EXPECT_STREQ(Motion(), "oneleg");
    blob->Increase();
    EXPECT_TRUE(Attached(T::LegLeft));
    EXPECT_STREQ(Motion(), "run");
    // The pickup was spent on the leg, so the size stays where it was.
    EXPECT_FLOAT_EQ(blob->Size(), 1.1f);

    // Hierarchy order decides: the head comes back before the legs.
    Hit(T::LegRight);
    // The leg was lost first, yet the head returns first, so the order of the losses plays no
    // part.
    Hit(T::Head);
    blob->Increase();
    EXPECT_EQ(Detached(), (Parts{T::LegRight}));
    // With an amount given, the blob grows even though the right leg is still missing: 1.1 + 0.25
    // = 1.35.
    blob->Increase(0.25f);
    EXPECT_FLOAT_EQ(blob->Size(), 1.35f);
}

TEST_F(BodyTest, BubbleModeThenHumanModeRestoresTheFigure) {
    blob->BubbleMode();
    EXPECT_EQ(Detached(), (Parts{T::Head, T::ArmLeft, T::ArmRight, T::LegLeft, T::LegRight}));
    EXPECT_STREQ(Motion(), "crawl");
    EXPECT_TRUE(BubbleShown());
    EXPECT_FALSE(BodyMeshShown());
    EXPECT_FLOAT_EQ(blob->Size(), 1.0f);
    // A detached part shrinks to nothing over time, and its renderer is off by the end of that.
    Seconds(0.5f);
    EXPECT_FALSE(Part(T::Head)->blobRenderer()->gameObject().ActiveSelf());
    EXPECT_NEAR(Part(T::Head)->transform().LocalScale().x, 0.0f, 1e-5f);

    blob->HumanMode();
    EXPECT_TRUE(Detached().empty());
    EXPECT_STREQ(Motion(), "run");
    EXPECT_FALSE(BubbleShown());
    EXPECT_TRUE(BodyMeshShown());
    // On the way back the renderer is on at once, before the scale has grown to 1 again; otherwise
    // the growing would not be seen.
    EXPECT_TRUE(Part(T::Head)->blobRenderer()->gameObject().ActiveSelf());
    Seconds(0.5f);
    EXPECT_NEAR(Part(T::Head)->transform().LocalScale().x, 1.0f, 1e-5f);
}

TEST_F(BodyTest, AMissingPartIsReportedByNameAndNothingElseHappens) {
    Object::Destroy(&Part(T::Head)->gameObject());
    // This runs one frame, since 0.02 * 60 + 0.5 is cut to 1, and gives the destruction time to
    // take effect before the part is looked up.
    Seconds(0.02f);
    blob->Disconnect(T::Head);
    blob->Connect(T::Head);
    // One message comes from Disconnect and one from Connect; both stop there, so no pulse
    // follows.
    EXPECT_EQ(Log::Count("Not found Head"), 2u);
    EXPECT_EQ(Pulses(), 0u);
}

TEST_F(BodyTest, TheWornSkinReplacesTheBuiltInFigureAndColoursTheEffects) {
    // The components are added to the effect templates after the fixture's first Init. The second
    // Init below has to find them and colour them.
    auto* ps = burst->AddComponent<ParticleSystem>();
    GameObject* drop = GameObject::Create("Drop", &burst->transform());
    drop->AddComponent<MeshRenderer>();
    GameObject* mark = GameObject::Create("Mark", &splat->transform());
    mark->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>());

    ShopManager::Instance()->SetCurrentSkin("Lava");
    blob->Init();
    // The built-in figure is switched off but kept, so a later Init can fall back to it.
    EXPECT_FALSE(model->ActiveSelf());
    SkinModel* worn = blob->SkinModel();
    ASSERT_NE(worn, nullptr);
    EXPECT_NE(worn, model->GetComponent<SkinModel>());
    EXPECT_EQ(worn->transform().Parent(), &blobObject->transform());
    // Only the worn figure's parts count.
    for (const auto& m : blob->blobMuscles) EXPECT_TRUE(m->transform().IsChildOf(&worn->transform()));
    EXPECT_EQ(blob->Animator(), worn->GetComponent<BlobAnimator>());
    EXPECT_EQ(ps->startColor, worn->mainColor);
    EXPECT_EQ(mark->GetComponent<MeshRenderer>()->SharedMaterial()->color, worn->mainColor);
    // The burst's droplets wear the bubble's see-through jelly.
    auto bubbleMaterial = worn->bubble->GetComponentInChildren<Renderer>(true)->SharedMaterial();
    // Both sides are shared pointers, so this asks for the very same material and not for one that
    // looks alike.
    EXPECT_EQ(drop->GetComponent<MeshRenderer>()->SharedMaterial(), bubbleMaterial);
    EXPECT_TRUE(bubbleMaterial->transparent);
}

TEST_F(BodyTest, ASkinWithoutAModelKeepsTheBuiltInLookAndNoLookMeansBlackEffects) {
    auto* ps = burst->AddComponent<ParticleSystem>();
    ShopManager::Instance()->data.currentSkin = "NoSuchSkin";
    blob->Init();
    EXPECT_TRUE(model->ActiveSelf());
    EXPECT_EQ(blob->SkinModel(), model->GetComponent<SkinModel>());
    EXPECT_TRUE(Log::Contains("no model for skin 'NoSuchSkin'", LogLevel::Warning));

    // A figure without a skin model: effects fall back to black, the parts still work.
    Object::Destroy(model->GetComponent<SkinModel>());
    Seconds(0.02f);
    ShopManager::Instance()->data.currentSkin = ShopManager::DEFAULT_SKIN;
    blob->Init();
    EXPECT_EQ(blob->SkinModel(), nullptr);
    EXPECT_EQ(ps->startColor, Color(0, 0, 0, 1));
    Hit(T::LegLeft);
    EXPECT_FALSE(Attached(T::LegLeft));
}

}  // namespace
}  // namespace wob::test

namespace wob::test {
namespace {

TEST_F(BodyTest, EverySkinOfTheCatalogueBringsAWholeFigure) {
    const ShopData* catalogue = ShopManager::Instance()->Data();
    ASSERT_NE(catalogue, nullptr);
    for (const std::string& skin : catalogue->skinList) {
        ShopManager::Instance()->data.currentSkin = skin;
        // An earlier skin in the loop may have switched the built-in figure off, so each round
        // starts with it on.
        model->SetActive(true);
        blob->Init();
        const SkinModel* look = blob->SkinModel();
        ASSERT_NE(look, nullptr) << skin;
        EXPECT_EQ(blob->muscles.size(), 6u) << skin;
        for (const auto& [type, m] : blob->muscles) EXPECT_NE(m->blobRenderer(), nullptr) << skin << " " << EnumName(type);
        ASSERT_TRUE(blob->bubbleModel) << skin;
        EXPECT_FALSE(blob->bubbleModel->ActiveSelf()) << skin;
        // The body is drawn in the skin's colour.
        auto* body = blob->Muscle(BlobType::Body)->blobRenderer()->GetComponent<MeshRenderer>();
        ASSERT_NE(body, nullptr) << skin;
        EXPECT_EQ(body->SharedMaterial()->color, look->mainColor) << skin;
        // A skin may be shown by the built-in figure itself, which later rounds still need. Only a
        // figure added for the skin is removed, so it cannot be mistaken for the next one.
        if (GameObject* worn = &look->gameObject(); worn != model) Object::Destroy(worn);
        Seconds(0.02f);
    }
}

}  // namespace
}  // namespace wob::test

namespace wob::test {
namespace {

// The blob as the run scene writes it: the built-in figure from its template, the shipped
// burst and splat effects by path.
TEST_F(BodyTest, ABlobFromContentUsesTheShippedFigureAndEffects) {
    const auto entry = nlohmann::json::parse(R"({
        "name": "SceneBlob",
        "components": [ { "type": "Blob", "explodeFX": "Elements/Fx/Burst", "splatFX": "Elements/Fx/Splat",
                          "growSize": 0.2 } ],
        "children": [ { "template": "Skins/Default" } ]
    })");
    GameObject* root = ObjectTree::Load(entry, {.context = "scene blob"});
    ASSERT_NE(root, nullptr);
    auto* sceneBlob = root->GetComponent<Blob>();
    sceneBlob->Init();
    EXPECT_EQ(sceneBlob->muscles.size(), 6u);
    EXPECT_FLOAT_EQ(sceneBlob->growSize, 0.2f);
    ASSERT_NE(sceneBlob->SkinModel(), nullptr);
    const auto* bursts = CoolPool::Instance()->List(Blob::EXPLODE_FX_TAG);
    ASSERT_NE(bursts, nullptr);
    // The fixture's blob has already filled this tag. Two copies, and not four, mean that the
    // second blob's Init replaces the list; the fixture's burst has no particle system, so the
    // next check would fail on an old copy.
    ASSERT_EQ(bursts->size(), 2u);
    GameObject* burstCopy = bursts->front().Get();
    EXPECT_EQ(burstCopy->GetComponent<ParticleSystem>()->startColor, sceneBlob->SkinModel()->mainColor);
    auto bubble = sceneBlob->bubbleModel->GetComponentInChildren<Renderer>(true)->SharedMaterial();
    EXPECT_EQ(burstCopy->transform().GetChild(0)->gameObject().GetComponent<Renderer>()->SharedMaterial(), bubble);

    sceneBlob->Decrease(sceneBlob->Muscle(BlobType::Head));
    // The hit takes the first prepared copy from the pool and shows it, without creating another.
    EXPECT_TRUE(burstCopy->ActiveSelf());
    EXPECT_FALSE(Log::Contains("could not be loaded"));
}

}  // namespace
}  // namespace wob::test
