// Pickups and boosters on the shipped templates, collected by the parts of a real blob: what
// each gives the run, the profile, the blob or the runner, and what it plays.
#include <gtest/gtest.h>

#include <limits>

#include "app/SoundManager.h"
#include "../obstacles/ElementFixture.h"
#include "blob/pickups/BlobElement.h"
#include "blob/pickups/BonusCoinElement.h"
#include "blob/pickups/Boosters.h"
#include "blob/pickups/CoinElement.h"
#include "blob/pickups/CollectFx.h"
#include "blob/pickups/KeyElement.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/CanvasGroup.h"
#include "run/finish/FinishStage.h"

namespace wob::test {
namespace {

// Takes pickups by calling OnHit with a blob part and checks the effect where it lands: gems and
// speed in the run, keys in the profile, size and parts on the blob, the jump on the runner.
// Effects that outlive their pickup are followed after it is hidden. The balloon tests build on
// this fixture, adding a finish stage and starting the run, because a balloon either raises the
// shared multiplier or ends the flight on that stage.
class PickupTest : public ElementTest {};

TEST_F(PickupTest, GemsAddTwoEachHideAndLeaveTheirSparkleUnderThePool) {
    auto* first = Place<CoinElement>("Elements/Gem");
    auto* second = Place<CoinElement>("Elements/GemLeft");
    // Fetched while the gem still owns it; the hit moves the sparkle under the pool.
    GameObject* sparkle = first->earnCoinFx.Get();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_FALSE(sparkle->ActiveSelf()) << "hidden until the gem is taken";

    first->OnHit(Part(BlobType::Body));
    // The second a frame later: the same effect sounds once a frame at most.
    engine->Frame(1.0f / 60.0f);
    second->OnHit(Part(BlobType::Head));
    EXPECT_EQ(gameplay->EarnedGem, 4);
    EXPECT_FALSE(first->gameObject().ActiveSelf());
    EXPECT_FALSE(second->gameObject().ActiveSelf());
    // As a child of the gem it would go dark the moment the gem is hidden, so it has to change
    // parent first.
    EXPECT_EQ(sparkle->transform().Parent(), &CoolPool::Instance()->transform());
    EXPECT_TRUE(sparkle->ActiveInHierarchy()) << "it plays on although its gem is hidden";
    EXPECT_EQ(Heard().Count("gem"), 2u);
    for (const SoundEvent& e : Heard().Audible()) EXPECT_FLOAT_EQ(e.volume, 0.45f * SoundManager::EFFECTS_VOLUME);

    // The reference turns null when the object is destroyed, which a plain pointer cannot show;
    // the raw sparkle pointer must not be used after the wait.
    Ref<GameObject> left(sparkle);
    Seconds(CollectFx::LIFETIME + 0.2f);
    EXPECT_EQ(left.Get(), nullptr) << "the sparkle goes once it has played";
}

TEST_F(PickupTest, KeyGoesIntoTheProfileAndTheCounterShowsIt) {
    // The run's key counter: slot 0 is left alone, slots 1 to 3 each hold a filled key.
    GameObject* counter = GameObject::Create("Keys");
    // The run normally gets this counter from its scene, so a bare one is built here. Each slot's
    // only child is the filled key, and all start hidden, so any that show were switched on by the
    // pickup.
    gameplay->keyGroup = counter->AddComponent<CanvasGroup>();
    std::vector<GameObject*> filled;
    for (int i = 0; i < 4; ++i) {
        GameObject* slot = GameObject::Create("Slot", &counter->transform());
        filled.push_back(GameObject::Create("Key", &slot->transform()));
        filled.back()->SetActive(false);
    }
    // Two keys and the one picked up make three, which fills slots 1 to 3.
    Profile::Instance()->SetKeyAmount(2);

    auto* key = Place<KeyElement>("Elements/Key");
    EXPECT_FALSE(key->fx->ActiveSelf());
    key->OnHit(Part(BlobType::Body));
    EXPECT_EQ(Profile::Instance()->KeyAmount(), 3);
    EXPECT_TRUE(filled[1]->ActiveSelf() && filled[2]->ActiveSelf() && filled[3]->ActiveSelf())
        << "the counter was asked to show three keys";
    EXPECT_FALSE(key->gameObject().ActiveSelf());
    // The key object is hidden by now, so its effect can be active in the hierarchy only after
    // leaving it.
    EXPECT_TRUE(key->fx->ActiveInHierarchy());
    EXPECT_EQ(Felt().Count(HapticKind::Selection), 1u);
    EXPECT_FLOAT_EQ(VolumeOf("DM-CGS-45"), 0.5f);
}

TEST_F(PickupTest, KeysAndGemsAtTheLimitStayThere) {
    // Adding one to the largest int would overflow, which is undefined for signed numbers, so the
    // amount has to stay at the limit.
    Profile::Instance()->SetKeyAmount(std::numeric_limits<int>::max());
    Place<KeyElement>("Elements/Key")->OnHit(Part(BlobType::Body));
    EXPECT_EQ(Profile::Instance()->KeyAmount(), std::numeric_limits<int>::max());
    // One below the limit, a gem worth 2 would go one past it. The total must stop at the limit
    // and not refuse the gem altogether.
    gameplay->EarnedGem = std::numeric_limits<int>::max() - 1;
    Place<CoinElement>("Elements/Gem")->OnHit(Part(BlobType::Body));
    EXPECT_EQ(gameplay->EarnedGem, std::numeric_limits<int>::max());
}

TEST_F(PickupTest, LoosePartPutsTheFirstMissingPartBackOrGrowsAWholeBlob) {
    auto* whole = Place<BlobElement>("Elements/BodyPart");
    // With no part missing the pickup has nothing to put back, so the blob grows by its growSize
    // instead.
    whole->OnHit(Part(BlobType::Body));
    EXPECT_NEAR(blob->currentSize, 1.0f + blob->growSize, 1e-6f);
    EXPECT_FALSE(whole->gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(VolumeOf("DM-CGS-32"), 0.8f);

    blob->Disconnect(BlobType::LegRight);
    ASSERT_FALSE(Attached(BlobType::LegRight));
    auto* missing = Place<BlobElement>("Elements/BodyPartRight");
    missing->OnHit(Part(BlobType::Body));
    EXPECT_TRUE(Attached(BlobType::LegRight));
    // The size is still the one reached with the first pickup: putting the leg back used this one
    // up, and no growth comes on top.
    EXPECT_NEAR(blob->currentSize, 1.0f + blob->growSize, 1e-6f) << "one pickup, one part";

    auto bubble = std::make_shared<Material>(Color(0.2f, 0.6f, 1.0f, 0.5f));
    missing->SetMaterial(bubble);
    // Both sides are the same material object and not merely equal ones, so the material is shared
    // and not copied.
    EXPECT_EQ(missing->render->SharedMaterial(), bubble);
}

TEST_F(PickupTest, KickersAndSpringsJumpTheRunnerOnceWhileItIsUp) {
    struct Case {
        const char* path;
    };
    for (const Case c : {Case{"Elements/Kicker"}, Case{"Elements/SpringLeft"}}) {
        SCOPED_TRACE(c.path);
        Seconds(1.2f);  // any earlier jump is over
        ASSERT_FALSE(character->jumping);
        GameObject* tmpl = Resources::LoadTemplate(c.path);
        Element* booster = Instantiate(*tmpl)->GetComponent<Element>();
        booster->Init();
        Heard().Clear();

        booster->OnHit(Part(BlobType::LegLeft));
        EXPECT_TRUE(character->jumping);
        Seconds(0.3f);
        // The time in the air is kept to tell a running jump from a new one: a restarted jump
        // would begin its time again.
        const float timeInAir = character->jumpTime;
        booster->OnHit(Part(BlobType::LegRight));
        EXPECT_FLOAT_EQ(character->jumpTime, timeInAir) << "a second part on the ramp does not restart the jump";
        EXPECT_EQ(Heard().Count("DM-CGS-47"), 1u) << "one jump, one jump sound";
        Object::Destroy(&booster->gameObject());
    }
}

TEST_F(PickupTest, SpringPlatePopsUp) {
    auto* spring = Place<Springs>("Elements/Spring");
    spring->OnHit(Part(BlobType::LegLeft));
    // The exact comparison works because the plate has finished rising by then and rests at its
    // full height.
    Seconds(0.15f);
    EXPECT_FLOAT_EQ(spring->model->LocalPosition().y, Springs::PLATE_HEIGHT);
}

TEST_F(PickupTest, SpeedPadBoostsOnceHoweverManyPartsCrossIt) {
    auto* pad = Place<SpeedUp>("Elements/SpeedPad");
    const float before = gameplay->Speed();
    pad->OnHit(Part(BlobType::LegLeft));
    // The pad is hit once here, so the check that it acts once rests on its colliders being off
    // afterwards: parts that follow no longer reach it.
    EXPECT_FLOAT_EQ(gameplay->Speed(), before * 1.7f);
    for (Collider* c : pad->GetComponentsInChildren<Collider>(true)) EXPECT_FALSE(c->Enabled());
    EXPECT_EQ(Heard().Count("DM-CGS-15"), 1u);
}

TEST_F(PickupTest, MegaKickerDoesNothingItself) {
    auto* mega = Place<MegaKicker>("Elements/MegaKicker");
    mega->OnHit(Part(BlobType::Body));
    EXPECT_FALSE(character->jumping);
    EXPECT_EQ(AttachedCount(), 6);
    EXPECT_EQ(SoundsHeard(), 0u);
}

// The bonus stage: balloons in a row ahead of the runner, a finish stage to land on.
class BalloonTest : public PickupTest {
protected:
    void SetUp() override {
        // The base goes first, since it provides the run that the stage is attached to below.
        PickupTest::SetUp();
        GameObject* stageObject = GameObject::Create("FinishStage");
        stage = stageObject->AddComponent<FinishStage>();
        stage->xText = GameObject::Create("XText", &stageObject->transform())->AddComponent<TextMesh>();
        // The stage starts hidden, so finding it active later proves that a landing has switched
        // it on.
        stageObject->SetActive(false);
        gameplay->finishStage = stage;
        Play();
    }

    // A balloon whose centre is `offset` from the point half a unit above the runner's head.
    BonusCoinElement* BalloonAt(const Vector3& offset) {
        auto* balloon = Place<BonusCoinElement>("Elements/Balloon");
        const Vector3 aim = character->Head()->TransformPoint({0.0f, 0.5f, 0.0f});
        // The balloon's centre is where its effect sits, not its root. The root is moved by the
        // gap between the wanted and the current centre: with the centre at height 1 and the
        // target at 3, it rises by 2.
        Transform& centre = balloon->earnCoinFx->transform();
        balloon->transform().SetPosition(balloon->transform().Position() + (aim + offset - centre.Position()));
        return balloon;
    }

    FinishStage* stage = nullptr;
};

TEST_F(BalloonTest, CentredHitsCatchAndTheFirstOffCentreHitLands) {
    struct Case {
        float off;
        bool caught;
    };
    for (const Case c : {Case{0.0f, true}, Case{1.0f, true}, Case{1.49f, true}}) {
        SCOPED_TRACE(c.off);
        // The three catches play the same sound, which is heard once a frame at most, so each
        // catch gets a frame of its own.
        engine->Frame(1.0f / 60.0f);
        BonusCoinElement* balloon = BalloonAt({c.off, 0.0f, 0.0f});
        balloon->OnHit(Part(BlobType::Body));
        for (Collider* col : balloon->GetComponentsInChildren<Collider>(true)) EXPECT_FALSE(col->Enabled());
        EXPECT_FALSE(balloon->balloonRender->gameObject().ActiveSelf()) << "a caught balloon bursts";
        EXPECT_EQ(balloon->model->transform().LocalPosition(), Vector3(0.0f, 0.04f, 1.2f));
        EXPECT_TRUE(balloon->earnCoinFx->gameObject().ActiveInHierarchy());
        EXPECT_FALSE(gameplay->Finished);
    }
    // The multiplier starts at 1 and each of the three catches adds one.
    EXPECT_EQ(BonusCoinElement::XCount, 4);
    EXPECT_EQ(gameplay->EarnedGem, 30);
    EXPECT_EQ(Heard().Count("DM-CGS-32"), 3u);
    for (const SoundEvent& e : Heard().Audible()) EXPECT_FLOAT_EQ(e.volume, 0.5f * SoundManager::EFFECTS_VOLUME);

    // Exactly at the radius is a miss: the run lands, with the multiplier reached so far.
    BonusCoinElement* miss = BalloonAt({0.0f, 1.5f, 0.0f});
    miss->OnHit(Part(BlobType::Head));
    EXPECT_TRUE(gameplay->Finished);
    EXPECT_EQ(stage->xText->text, "X4");
    EXPECT_TRUE(stage->gameObject().ActiveSelf());
    EXPECT_EQ(BonusCoinElement::XCount, 4);
    EXPECT_EQ(gameplay->EarnedGem, 30);
    EXPECT_TRUE(miss->balloonRender->gameObject().ActiveSelf()) << "a missed balloon stays whole";

    // After the landing has begun, further balloons change nothing.
    BonusCoinElement* late = BalloonAt(Vector3::zero);
    late->OnHit(Part(BlobType::Body));
    EXPECT_EQ(BonusCoinElement::XCount, 4);
    EXPECT_EQ(gameplay->EarnedGem, 30);
    // Colliders that are still on show that the hit was turned away at the start and not handled
    // halfway.
    for (Collider* col : late->GetComponentsInChildren<Collider>(true)) EXPECT_TRUE(col->Enabled());
}

// The runner flies through a real balloon at run speed: its body touches the balloon long
// before the head reaches the centre, and only the head point's closest pass decides.
TEST_F(BalloonTest, AFlightThroughTheCentreCatchesAndAPassBesideItLands) {
    struct Case {
        float side;
        bool caught;
    };
    for (const Case c : {Case{0.0f, true}, Case{1.2f, true}, Case{1.6f, false}}) {
        SCOPED_TRACE(c.side);
        // The multiplier is static and outlives the balloons, so it is put back by hand, as are
        // the finished flag and the runner's place; left alone, they would end the next loop
        // before it starts.
        BonusCoinElement::XCount = 1;
        gameplay->Finished = false;
        character->transform().SetPosition(Vector3::zero);
        BonusCoinElement* balloon = BalloonAt({c.side, 0.0f, 6.0f});
        bool touched = false;
        // At 10 units a second the runner covers the 6 units to the balloon in about 36 frames, so
        // 60 are enough to pass it. The loop ends as soon as the balloon is caught or the run
        // lands.
        for (int frame = 0; frame < 60 && !gameplay->Finished && BonusCoinElement::XCount == 1; ++frame) {
            character->transform().SetPosition(character->transform().Position() + Vector3(0, 0, 10.0f / 60.0f));
            Seconds(1.0f / 60.0f);
            // The collider goes off at first touch, in a miss as well as in a catch, so it records
            // the contact apart from the outcome.
            touched = touched || !balloon->GetComponent<Collider>()->Enabled();
        }
        EXPECT_TRUE(touched) << "the body met the balloon's trigger";
        // The head point passes the centre at the sideways offset: 1.2 is inside the radius of 1.5
        // and raises the multiplier to 2, while 1.6 is outside and leaves it at 1.
        EXPECT_EQ(BonusCoinElement::XCount, c.caught ? 2 : 1);
        EXPECT_EQ(gameplay->Finished, !c.caught);
        Object::Destroy(&balloon->gameObject());
        Seconds(1.0f / 60.0f);
    }
}

TEST_F(BalloonTest, FirstTouchIsAMissAndTheMultiplierStaysAtOne) {
    BonusCoinElement* balloon = BalloonAt({2.0f, 0.0f, 0.0f});
    balloon->OnHit(Part(BlobType::ArmRight));
    EXPECT_TRUE(gameplay->Finished);
    // The label shows the multiplier reached so far, which is still its starting value as no
    // balloon was caught.
    EXPECT_EQ(stage->xText->text, "X1");
    EXPECT_EQ(gameplay->EarnedGem, 0);
}

TEST_F(BalloonTest, EachBalloonFadesOnItsOwnAndTakesItsColourOnlyWhilePlaying) {
    BonusCoinElement* near = BalloonAt({0.0f, 0.0f, 20.0f});
    BonusCoinElement* far = BalloonAt({0.0f, 0.0f, 30.0f});
    // Read from the shared material before any fade, to compare with afterwards.
    const Color authored = far->balloonRender->SharedMaterials()[0]->color;
    near->SetAlpha(0.5f);
    // Two different fades prove that each balloon has materials of its own. Written into the
    // shared one, the second value would replace the first and both would read 0.
    far->SetAlpha(0.0f);
    for (size_t slot : {0u, 1u}) {
        EXPECT_FLOAT_EQ(near->balloonRender->GetMaterials()[slot]->color.a, 0.5f);
        EXPECT_FLOAT_EQ(far->balloonRender->GetMaterials()[slot]->color.a, 0.0f);
    }
    EXPECT_FLOAT_EQ(near->textRender->GetMaterial()->color.a, 0.5f);
    const Color faded = far->balloonRender->GetMaterial()->color;
    // Fading may change the alpha alone; the colour has to stay as authored.
    EXPECT_FLOAT_EQ(faded.r, authored.r);
    EXPECT_FLOAT_EQ(faded.g, authored.g);
    EXPECT_FLOAT_EQ(faded.b, authored.b);

    near->SetText("x5");
    EXPECT_EQ(near->textMesh->text, "x5");

    const Color gold(1.0f, 0.8f, 0.1f, 1.0f);
    near->SetColor(gold, Color::black);
    EXPECT_EQ(near->balloonRender->GetMaterial()->color, gold);
    EXPECT_EQ(near->earnCoinFx->startColor, gold);
    // The label is back to opaque white here, although SetAlpha had left it at 0.5.
    EXPECT_EQ(near->textRender->GetMaterial()->color, Color(1.0f, 1.0f, 1.0f, 1.0f));

    // Losing takes the run out of play, after which SetColor has to leave the balloon as it is.
    gameplay->Lose();
    far->SetColor(gold, Color::black);
    EXPECT_NE(far->balloonRender->GetMaterial()->color, gold) << "only while the game is playing";
}

}  // namespace
}  // namespace wob::test
