// The obstacles on the shipped templates, hit by the parts of a real blob: what each kind costs
// the blob, what it does to itself, and what it plays.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ElementFixture.h"
#include "blob/obstacles/BlockObstacle.h"
#include "blob/obstacles/BoxObstacle.h"
#include "blob/obstacles/BreakObstacle.h"
#include "blob/obstacles/ColumnBox.h"
#include "blob/obstacles/CubeObstacle.h"
#include "blob/obstacles/GateElement.h"
#include "blob/obstacles/MaterialObstacle.h"
#include "blob/obstacles/PatrolObstacle.h"
#include "blob/obstacles/SimpleObstacle.h"
#include "blob/obstacles/SpinObstacle.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"

namespace wob::test {
namespace {

// Hits each obstacle kind by calling OnHit directly with one of the fixture's blob parts, so no
// physics overlap is needed for a hit to count. A test places a template, moves a part to a point
// given in the obstacle's own space where the lane matters, passes that part to OnHit, and reads
// back the blob's size, its attached parts, the sounds and the haptics. Place hands the element
// over already set up, so a test that changes authored fields calls Init again. Tests that run
// several cases on the one blob put back what they measure, such as size or parts, before the next
// case.
class ObstacleTest : public ElementTest {};

// Something that touches an element without being a body part.
class Stranger final : public IPlayerCollider {};

TEST_F(ObstacleTest, ColourBlockShrinksByItsLevelAndSoundsLouderTheDarkerItIs) {
    struct Case {
        int level;
        float shrink;
        float volume;
    };
    // Both costs are linear in the level: the blob shrinks by 0.05 * (level + 1) and the punch
    // plays at 0.2 + 0.25 * level. Level 2 therefore costs 0.15 and sounds at 0.7.
    for (const Case c : {Case{0, 0.05f, 0.2f}, Case{1, 0.1f, 0.45f}, Case{2, 0.15f, 0.7f}}) {
        SCOPED_TRACE(c.level);
        blob->currentSize = 1.0f;
        Heard().Clear();
        auto* row = Place<MaterialObstacle>("Elements/ColorBlocks");
        // The template has drawn its own levels while being placed, so the draw is overwritten and
        // Init runs again. Levels 0 to 2 survive that second setup. All three slots get the same
        // level, which keeps the lane under the body from mattering.
        row->values = {c.level, c.level, c.level};
        row->Init();
        PutPartAt(BlobType::Body, row->transform().TransformPoint({0.1f, 0.7f, 0.0f}));

        // The hits that must not count go first, while the size is still exactly 1, so the shrink
        // measured further down belongs to the body alone.
        row->OnHit(Part(BlobType::LegLeft));
        Stranger stranger;
        row->OnHit(&stranger);
        EXPECT_FLOAT_EQ(blob->currentSize, 1.0f) << "only the body counts";
        EXPECT_EQ(SoundsHeard(), 0u);

        row->OnHit(Part(BlobType::Body));
        EXPECT_NEAR(blob->currentSize, 1.0f - c.shrink, 1e-6f);
        EXPECT_NEAR(VolumeOf("punch"), c.volume, 1e-6f);
        EXPECT_EQ(AttachedCount(), 6) << "colour costs size, never parts";
        Object::Destroy(&row->gameObject());
        // Running on for a moment puts the next case in a later frame; an effect sounds once a
        // frame at most, and every case listens for the same punch.
        Seconds(0.1f);
    }
}

TEST_F(ObstacleTest, ColourBlockBreaksOnceButCostsAtEveryHit) {
    auto* row = Place<MaterialObstacle>("Elements/ColorBlocks");
    // Three different levels make the cost name the slot that was picked: slot 0 would cost 0.05,
    // slot 1 0.15 and slot 2 0.1. A size of 0.9 after one hit can come from slot 2 only.
    row->values = {0, 2, 1};
    row->Init();
    // The body in the right-hand lane: slot 2, level 1.
    PutPartAt(BlobType::Body, row->transform().TransformPoint({2.0f, 0.7f, 0.0f}));
    GameObject* block = row->blockMaterials[2].Get();
    // The children of a block are indexed by level, so child 1 is the look of level 1, and its
    // first child holds the pieces. The pointer is fetched before the hit because the break moves
    // the pieces under the row, after which this path no longer leads to them.
    Transform* pieces = block->transform().GetChild(1)->GetChild(0);
    ASSERT_FALSE(pieces->gameObject().ActiveSelf());

    row->OnHit(Part(BlobType::Body));
    EXPECT_TRUE(row->hited);
    EXPECT_FALSE(block->ActiveSelf());
    EXPECT_EQ(pieces->Parent(), &row->transform()) << "the pieces stay in the world without their block";
    // Being active in the hierarchy needs active parents as well, so this holds only because the
    // pieces have left the block that was just switched off.
    EXPECT_TRUE(pieces->gameObject().ActiveInHierarchy());
    EXPECT_TRUE(row->blockMaterials[0]->ActiveSelf() && row->blockMaterials[1]->ActiveSelf());
    EXPECT_NEAR(blob->currentSize, 0.9f, 1e-6f);

    // A later hit (an effect sounds once a frame at most).
    engine->Frame(1.0f / 60.0f);
    // The block is already broken here, yet the same 0.1 is taken again, from 0.9 to 0.8. The
    // break happens once; the cost belongs to the hit.
    row->OnHit(Part(BlobType::Body));
    EXPECT_NEAR(blob->currentSize, 0.8f, 1e-6f);
    EXPECT_EQ(Heard().Count("punch"), 2u);
}

TEST_F(ObstacleTest, ColourRowFindsTheLaneUnderTheBodyAndClampsBeyondTheEdges) {
    auto* row = Place<MaterialObstacle>("Elements/ColorBlocks");
    row->values = {0, 1, 2};
    row->Init();
    struct Case {
        float x;
        float expected;  // size after one hit from 1
    };
    // Slots are 2 wide: [-3,-1) level 0, [-1,1) level 1, [1,3) level 2; outside clamps.
    for (const Case c : {Case{-2.5f, 0.95f}, Case{-0.99f, 0.9f}, Case{0.99f, 0.9f}, Case{1.0f, 0.85f},
                         Case{2.9f, 0.85f}, Case{7.0f, 0.85f}, Case{-9.0f, 0.95f}}) {
        SCOPED_TRACE(c.x);
        // Starting from 1 again makes the size after the hit depend on the current lane alone and
        // not on the hits before it.
        blob->currentSize = 1.0f;
        PutPartAt(BlobType::Body, row->transform().TransformPoint({c.x, 0.7f, 0.0f}));
        row->OnHit(Part(BlobType::Body));
        EXPECT_NEAR(blob->currentSize, c.expected, 1e-6f);
    }
}

TEST_F(ObstacleTest, EmptyColourSlotSwitchesTheRowOffWithoutHarm) {
    auto* row = Place<MaterialObstacle>("Elements/ColorBlocksGap");
    // A value of -1 marks a slot without a block. The body is put at x 0, which lies in slot 1, so
    // the test means nothing unless that slot is the empty one.
    ASSERT_EQ(row->values[1], -1);
    ASSERT_NE(row->boxCollider.Get(), nullptr);
    PutPartAt(BlobType::Body, row->transform().TransformPoint({0.0f, 0.7f, 0.0f}));
    row->OnHit(Part(BlobType::Body));
    EXPECT_FALSE(row->boxCollider->Enabled());
    EXPECT_FLOAT_EQ(blob->currentSize, 1.0f);
    // The row must not count as broken: no block was there to break, and a hit in a gap costs
    // neither size nor a sound.
    EXPECT_FALSE(row->hited);
    EXPECT_EQ(SoundsHeard(), 0u);
}

TEST_F(ObstacleTest, ColourLevelsOfThreeOrMoreAreDrawnAnewAtEveryLoad) {
    // Thirty loads with three slots make ninety draws. The fixed seed repeats the same ones on
    // each run, so the check that all three levels turn up cannot fail by chance.
    Random::InitState(7);
    std::set<int> seen;
    for (int load = 0; load < 30; ++load) {
        auto* row = Place<MaterialObstacle>("Elements/ColorBlocks");  // authored as 3, 3, 3
        for (size_t i = 0; i < 3; ++i) {
            const int v = row->values[i];
            ASSERT_GE(v, 0);
            ASSERT_LE(v, 2);
            seen.insert(v);
            // Each slot holds one child per colour, and the drawn level is the index of the child
            // to show.
            Transform& slot = row->blockMaterials[i]->transform();
            for (int c = 0; c < slot.ChildCount(); ++c)
                EXPECT_EQ(slot.GetChild(c)->gameObject().ActiveSelf(), c == v) << "exactly the drawn colour shows";
        }
        Object::Destroy(&row->gameObject());
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

// Covers the rule these kinds share through the Element base: the touching part comes off, one
// light haptic is felt, and a sound is played at full volume or not at all.
TEST_F(ObstacleTest, KnockOffKindsTakeTheTouchingPart) {
    struct Case {
        const char* path;
        const char* sound;  // nullptr: the kind is silent
    };
    for (const Case c : {Case{"Elements/BlockWall", "hit-01"}, Case{"Elements/Patrol", "hit-01"},
                         Case{"Elements/Spinner", "hit-01"}, Case{"Elements/Hazard", nullptr},
                         Case{"Elements/BreakWall", nullptr}}) {
        SCOPED_TRACE(c.path);
        // The case before has left the blob without its head and both arms, so it is made whole
        // again; otherwise the count of 5 after a single loss would not hold.
        blob->HumanMode();
        Heard().Clear();
        Felt().Clear();
        // The kinds differ per case, so the element is fetched by its base type from a copy made
        // by hand. Init has to be called here as well, because Place, which would do it, needs the
        // type at compile time.
        GameObject* tmpl = Resources::LoadTemplate(c.path);
        ASSERT_NE(tmpl, nullptr);
        GameObject* copy = Instantiate(*tmpl);
        Element* element = copy->GetComponent<Element>();
        ASSERT_NE(element, nullptr);
        element->Init();

        element->OnHit(Part(BlobType::ArmLeft));
        EXPECT_FALSE(Attached(BlobType::ArmLeft));
        EXPECT_EQ(AttachedCount(), 5);
        EXPECT_EQ(Felt().Count(HapticKind::Light), 1u);
        if (c.sound)
            EXPECT_FLOAT_EQ(VolumeOf(c.sound), 1.0f);
        else
            EXPECT_EQ(SoundsHeard(), 0u);
        // A hit on the body takes head and both arms by the body rule.
        element->OnHit(Part(BlobType::Body));
        EXPECT_FALSE(Attached(BlobType::Head));
        EXPECT_FALSE(Attached(BlobType::ArmRight));
        // The body itself stays on although it was the part that hit. The break wall passes this
        // second hit too: its OnHit still takes parts when called directly, and what ends its hits
        // in a run is that its colliders go off.
        EXPECT_TRUE(Attached(BlobType::Body));
        Object::Destroy(copy);
        Seconds(0.1f);
    }
}

TEST_F(ObstacleTest, BlockWallStandsTheAuthoredBlocksAndCompletesItsColliders) {
    auto* wall = Place<BlockObstacle>("Elements/BlockWall");
    ASSERT_EQ(wall->blocks.size(), 5u);
    ASSERT_EQ(wall->colliders.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        // The template leaves out the middle block, index 2, and its collider has to be off with
        // it, or the gap would look open and still be hit.
        EXPECT_EQ(wall->blocks[i]->ActiveSelf(), i != 2);
        EXPECT_EQ(wall->colliders[i]->Enabled(), i != 2);
    }

    // A wall authored with too few colliders and a list of the wrong length: nothing stands.
    GameObject* bare = GameObject::Create("Wall");
    auto* broken = bare->AddComponent<BlockObstacle>();
    for (int i = 0; i < 3; ++i) broken->blocks.emplace_back(GameObject::Create("Block", &bare->transform()));
    // One flag for three blocks. A list of the wrong length is thrown away as a whole and not
    // padded, so even block 0, marked true here, ends up down.
    broken->actives = {true};
    bare->AddComponent<BoxCollider>();
    broken->Init();
    // One collider was authored and Init adds the two that are missing, so blocks, colliders and
    // flags can be walked with one index.
    EXPECT_EQ(bare->GetComponents<BoxCollider>().size(), 3u);
    EXPECT_EQ(broken->actives, (std::vector<bool>{false, false, false}));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(broken->blocks[i]->ActiveSelf());
        EXPECT_FALSE(broken->colliders[i]->Enabled());
    }
}

TEST_F(ObstacleTest, ColumnFitsItsColliderToTheStandingBoxes) {
    auto* columns = Place<BoxObstacle>("Elements/BoxColumns");
    ColumnBox* column = columns->columns[1].Get();
    const float s = column->transform().GetChild(0)->LocalScale().x;
    // This column is authored with height 2, so the loop first lowers it to 1 and then raises it
    // to 3. Boxes that were switched off have to come back, not just disappear.
    for (int h : {1, 2, 3}) {
        SCOPED_TRACE(h);
        column->SetHeight(h);
        EXPECT_EQ(column->Height(), h);
        // Box k shows while k is below the height, so lowering the column removes the box with the
        // highest index first.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(column->transform().GetChild(k)->gameObject().ActiveSelf(), k < h);
        // The collider's centre sits at half the height, which keeps its underside at y 0 while
        // the column changes. With two boxes of edge s the centre is at y = s and the height is
        // 2s, spanning 0 to 2s.
        EXPECT_EQ(column->boxCollider->center, Vector3(0.0f, s * h / 2.0f, 0.0f));
        EXPECT_EQ(column->boxCollider->size, Vector3(s, s * h, s));
    }
    // At height 0 the whole column object goes off, not only its boxes, so its collider goes with
    // it.
    column->SetHeight(0);
    EXPECT_FALSE(column->gameObject().ActiveSelf());
}

TEST_F(ObstacleTest, ColumnLosesItsTopBoxPerHitAndItsLastBoxFreesTheLane) {
    auto* columns = Place<BoxObstacle>("Elements/BoxColumns");  // heights 1, 2, 0, 1
    ColumnBox* first = columns->columns[0].Get();
    ASSERT_EQ(first->Height(), 1);
    EXPECT_FALSE(columns->columns[2]->gameObject().ActiveSelf()) << "a column of height 0 is not there";
    // The lane is read from the column's own place instead of being written as a number, so the
    // test follows the template's spacing.
    const float laneX = first->transform().LocalPosition().x;
    PutPartAt(BlobType::LegLeft, columns->transform().TransformPoint({laneX, 0.3f, 0.0f}));

    columns->OnHit(Part(BlobType::LegLeft));
    EXPECT_FALSE(Attached(BlobType::LegLeft));
    // A hit does two things: it takes the touching part and lowers the column under that part by
    // one. From height 1 this leaves 0, which switches the column off.
    EXPECT_EQ(first->Height(), 0);
    EXPECT_FALSE(first->gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(VolumeOf("hit-01"), 1.0f);

    // The next part in that lane passes freely.
    PutPartAt(BlobType::LegRight, columns->transform().TransformPoint({laneX, 0.3f, 0.0f}));
    // The row is still asked, and it still finds the first lane, but a column of height 0 takes no
    // part and makes no sound. The count of one hit sound below is the one from the left leg.
    columns->OnHit(Part(BlobType::LegRight));
    EXPECT_TRUE(Attached(BlobType::LegRight));
    EXPECT_EQ(Heard().Count("hit-01"), 1u);

    // Beyond the outermost column nothing is hit.
    PutPartAt(BlobType::ArmLeft, columns->transform().TransformPoint({-3.5f, 1.0f, 0.0f}));
    // Unlike the colour row, which clamps to its outer slot, a row of columns has no lane at x
    // -3.5, so a part out there loses nothing.
    columns->OnHit(Part(BlobType::ArmLeft));
    EXPECT_TRUE(Attached(BlobType::ArmLeft));
}

TEST_F(ObstacleTest, BreakableWallCostsOnlyItsFirstToucherAndFliesApart) {
    auto* wall = Place<BreakObstacle>("Elements/BreakWall");
    ASSERT_FALSE(wall->fragments.empty());
    Transform& brick = wall->fragments[0]->transform();
    // Remembered before the hit, since the fragments start to move with it and their authored
    // place cannot be read back later.
    const Vector3 before = brick.LocalPosition();

    wall->OnHit(Part(BlobType::Head));
    EXPECT_FALSE(Attached(BlobType::Head));
    // Switching every collider off is what limits the cost to the first toucher: parts that arrive
    // later have nothing left to touch.
    for (Collider* c : wall->GetComponentsInChildren<Collider>(true)) EXPECT_FALSE(c->Enabled());

    // Long enough for the whole flight to be over, so the checks see the resting state: a new
    // place, y back at 0 and a scale of 0.
    Seconds(1.1f);
    EXPECT_NE(brick.LocalPosition(), before) << "the pieces were thrown apart";
    EXPECT_NEAR(brick.LocalPosition().y, 0.0f, 1e-4f) << "and landed";
    EXPECT_NEAR(brick.LocalScale().x, 0.0f, 1e-4f) << "and shrank away";
}

TEST_F(ObstacleTest, CubeStaysWhileItHasHitsLeftAndAGoneCubeTakesNothing) {
    auto* row = Place<CubeObstacle>("Elements/Cubes");  // 1, 2, 1
    Transform* middle = row->cubes[1].Get();
    // The full size is read before the first hit, because the dent is expected relative to it.
    const float full = middle->LocalScale().x;
    // The part is moved to x 0, the middle lane, before each hit, since the row picks its cube by
    // where the touching part is.
    auto hitMiddle = [&](BlobType part) {
        PutPartAt(part, row->transform().TransformPoint({0.0f, 0.8f, 0.0f}));
        row->OnHit(Part(part));
    };

    hitMiddle(BlobType::ArmLeft);
    EXPECT_FALSE(Attached(BlobType::ArmLeft));
    EXPECT_EQ(row->values[1], 1);
    // Shrinking takes time, so the scale is read after the change has ended; the hit count above
    // has changed at once.
    Seconds(0.6f);
    EXPECT_NEAR(middle->LocalScale().x, full * CubeObstacle::DENT_SCALE, 1e-4f)
        << "a cube with a hit left stays, a little smaller";

    // The first cube has shrunk to nothing; the lanes keep their width.
    row->cubes[0]->SetLocalScale(Vector3::zero);
    hitMiddle(BlobType::ArmRight);
    EXPECT_FALSE(Attached(BlobType::ArmRight)) << "the second hit counts";
    // The middle cube was authored with 2 hits: the left arm took it to 1 and the right arm takes
    // it to 0.
    EXPECT_EQ(row->values[1], 0);
    Seconds(0.6f);
    EXPECT_NEAR(middle->LocalScale().x, 0.0f, 1e-4f) << "and the cube goes with its last hit";

    hitMiddle(BlobType::Head);
    EXPECT_TRUE(Attached(BlobType::Head)) << "a cube that is gone takes nothing";

    // Beyond the outermost cube there is no slot to hit.
    PutPartAt(BlobType::LegLeft, row->transform().TransformPoint({3.0f, 0.3f, 0.0f}));
    row->OnHit(Part(BlobType::LegLeft));
    EXPECT_TRUE(Attached(BlobType::LegLeft));
    // The last cube keeps its one hit, which shows that a part outside the row is not clamped to
    // the nearest cube.
    EXPECT_EQ(row->values[2], 1);
    // Nothing was cleared during this test, so this covers all the hits above: cubes are silent
    // even when they take a part.
    EXPECT_EQ(SoundsHeard(), 0u);
}

TEST_F(ObstacleTest, PatrolWalksBackAndForthAndTurnsAboutAtEachEnd) {
    auto* patrol = Place<PatrolObstacle>("Elements/Patrol");
    Transform* mover = patrol->move.Get();
    EXPECT_EQ(mover->LocalPosition(), patrol->start);
    // One leg is the pause followed by the walk, so the mover arrives when both have passed.
    const float leg = patrol->delay + patrol->time;

    // The extra 0.05 s is added once and carries over, so each sample falls just after an arrival,
    // inside the next pause. That is why the place can be compared with the end point itself; a
    // pause shorter than the extra would break these checks.
    Seconds(leg + 0.05f);
    EXPECT_EQ(mover->LocalPosition(), patrol->end);
    EXPECT_NEAR(mover->LocalEulerAngles().y, 180.0f, 1e-3f) << "faces back the way it came";
    Seconds(leg);
    EXPECT_EQ(mover->LocalPosition(), patrol->start);
    EXPECT_NEAR(mover->LocalEulerAngles().y, 0.0f, 1e-3f);
    Seconds(leg);
    EXPECT_EQ(mover->LocalPosition(), patrol->end) << "and keeps going";
}

// The run puts a patrol far from the runner to sleep, its facing switched off, and wakes it at
// any moment of its walk: woken, it stands and faces exactly as a twin that never slept, however
// many ends it passed asleep and whichever leg it wakes in.
TEST_F(ObstacleTest, APatrolWokenMidWalkFacesAsOneThatNeverSlept) {
    for (const char* kind : {"Elements/Patrol", "Elements/PatrolRandom"}) {
        // Asleep from frame `from` for `frames` frames: waking in either leg, in a pause, after
        // several turns about, and after no time at all.
        for (const auto& [from, frames] : std::vector<std::pair<int, int>>{{10, 50}, {10, 95}, {40, 30}, {70, 240}, {5, 0}}) {
            SCOPED_TRACE(std::string(kind) + " asleep at " + std::to_string(from) + " for " + std::to_string(frames));
            // Both patrols are placed from the same seed. The random kind draws its pause while
            // being set up, so without the second seeding the twins would walk to different times.
            Random::InitState(5);
            auto* awake = Place<PatrolObstacle>(kind, Vector3(-5.0f, 0.0f, 0.0f));
            Random::InitState(5);
            auto* sleeper = Place<PatrolObstacle>(kind, Vector3(5.0f, 0.0f, 0.0f));
            rotatePatrol* facing = sleeper->move->gameObject().GetComponent<rotatePatrol>();
            ASSERT_NE(facing, nullptr);
            auto same = [&] {
                // Local values are compared because the twins stand 10 units apart in the world.
                const Transform &a = *awake->move.Get(), &b = *sleeper->move.Get();
                return a.LocalPosition() == b.LocalPosition() && a.LocalRotation() == b.LocalRotation();
            };
            for (int i = 0; i < from; ++i) engine->Frame(1.0f / 60.0f);
            // Sleep comes in two steps, the patrol and its facing component, and a caller has to
            // do both. With {10, 50} the patrol falls asleep after 10/60 s and wakes at 60/60, one
            // second into its walk.
            sleeper->SetAsleep(true);
            facing->SetEnabled(false);
            for (int i = 0; i < frames; ++i) engine->Frame(1.0f / 60.0f);
            sleeper->SetAsleep(false);
            facing->SetEnabled(true);
            // The facing was off while ends were passed, so it has missed those turns and must be
            // set from the walk. This comes after the patrol is awake and before any further
            // frame, so the first check sees what waking alone has restored.
            facing->FaceAsWalked();
            EXPECT_TRUE(same()) << "as it wakes";
            // 200 frames are a little over three seconds, so an error that shows only at a later
            // turn or pause is caught too.
            for (int i = 0; i < 200; ++i) {
                engine->Frame(1.0f / 60.0f);
                ASSERT_TRUE(same()) << i + 1 << " frames after waking";
            }
            Object::Destroy(&awake->gameObject());
            Object::Destroy(&sleeper->gameObject());
        }
    }
}

TEST_F(ObstacleTest, RandomPatrolStartsFromItsEndAndNeverWaitsLessThanNothing) {
    Random::InitState(3);
    for (float authored : {0.0f, 0.2f, 0.5f, 1.0f}) {
        for (int load = 0; load < 10; ++load) {
            auto* patrol = Place<PatrolObstacle>("Elements/PatrolRandom", Vector3::zero);
            // Placed already set up; set it up again from this authored pause.
            patrol->delay = authored;
            // Init replaces the pause with a drawn one, so the authored value is written again
            // before each setup. For an authored 0.2 the result has to lie between 0 and 0.7.
            patrol->Init();
            // This kind begins at its end point, while the plain patrol begins at its start.
            EXPECT_EQ(patrol->move->LocalPosition(), patrol->end);
            EXPECT_GE(patrol->delay, 0.0f);
            EXPECT_LE(patrol->delay, authored + 0.5f);
            Object::Destroy(&patrol->gameObject());
        }
    }
}

TEST_F(ObstacleTest, MovingHazardWithoutItsMovingPartSaysSoAndStandsStill) {
    GameObject* walker = GameObject::Create("Walker");
    // The component is added in code with nothing assigned to it, so Init has to notice the empty
    // reference and warn with the object's name instead of using it.
    walker->AddComponent<PatrolObstacle>()->Init();
    GameObject* spinner = GameObject::Create("Spinner");
    spinner->AddComponent<SpinObstacle>()->Init();
    EXPECT_TRUE(Log::Contains("PatrolObstacle on 'Walker' has no moving part", LogLevel::Warning));
    EXPECT_TRUE(Log::Contains("SpinObstacle on 'Spinner' has no spinning part", LogLevel::Warning));
    // No check follows on purpose of the updates themselves: both components must simply get
    // through half a second of frames without a moving part.
    Seconds(0.5f);
}

TEST_F(ObstacleTest, SpinnerTurnsForTheWholeRun) {
    auto* spin = Place<SpinObstacle>("Elements/Spinner");  // a full turn about y every 2 s
    Transform* arm = spin->move.Get();
    // At 180 degrees a second, 0.5 s gives 90, 1.5 s gives 270, and 2.5 s gives 450, which reads
    // as 90 again. The last sample would fail if the arm stopped after one turn.
    Seconds(0.5f);
    EXPECT_NEAR(arm->LocalEulerAngles().y, 90.0f, 1.0f);
    Seconds(1.0f);
    EXPECT_NEAR(arm->LocalEulerAngles().y, 270.0f, 1.0f);
    Seconds(1.0f);
    EXPECT_NEAR(arm->LocalEulerAngles().y, 90.0f, 1.0f) << "the next turn has begun";
}

TEST_F(ObstacleTest, GateFeedsOrPunishesOnceAndTheKindIsAFairDraw) {
    Random::InitState(11);
    int feeding = 0;
    for (int load = 0; load < 200; ++load) {
        auto* gate = Place<GateElement>("Elements/Gate");
        EXPECT_NE(gate->blobModel->ActiveSelf(), gate->maceModel->ActiveSelf()) << "one sign shows";
        feeding += gate->IsFeeding() ? 1 : 0;
        Object::Destroy(&gate->gameObject());
    }
    // A fair draw gives about 100 of 200, with a standard deviation near 7, so the limits leave
    // about four deviations on either side. The fixed seed makes the count the same each time.
    EXPECT_GT(feeding, 70);
    EXPECT_LT(feeding, 130);

    struct Case {
        bool feed;
        float before;
        float after;
        const char* sound;
        bool dies;
    };
    // The last two cases frame the size at which the blob dies: 1.0 - 0.2 = 0.8 is survived, 0.85
    // - 0.2 = 0.65 is not. The dying case stands last, so no other case begins with a dead blob.
    for (const Case c : {Case{true, 1.0f, 1.2f, "DM-CGS-32", false}, Case{false, 1.0f, 0.8f, "hit-01", false},
                         Case{false, 0.85f, 0.65f, "hit-01", true}}) {
        SCOPED_TRACE(c.before);
        SCOPED_TRACE(c.feed);
        blob->currentSize = c.before;
        // Two cases in a row expect the same hit sound, and an effect sounds once a frame at most,
        // so a frame has to pass between them.
        engine->Frame(1.0f / 60.0f);
        Heard().Clear();
        auto* gate = Place<GateElement>("Elements/Gate");
        // Setting the signs after the gate was placed overrides its draw, because the gate goes by
        // which sign is active when it is hit.
        gate->blobModel->SetActive(c.feed);
        gate->maceModel->SetActive(!c.feed);

        Stranger stranger;
        gate->OnHit(&stranger);
        EXPECT_FLOAT_EQ(blob->currentSize, c.before) << "only a body part opens a gate";
        // A refused touch must not use the gate up either, so its collider has to be still on for
        // the body part that follows.
        EXPECT_TRUE(gate->hitCollider->Enabled());

        gate->OnHit(Part(BlobType::LegLeft));
        EXPECT_NEAR(blob->currentSize, c.after, 1e-6f);
        EXPECT_FLOAT_EQ(VolumeOf(c.sound), 1.0f);
        // With the collider off, the other parts of the same blob pass through without a second
        // effect.
        EXPECT_FALSE(gate->hitCollider->Enabled());
        EXPECT_FALSE(gate->blobModel->ActiveSelf());
        EXPECT_FALSE(gate->maceModel->ActiveSelf());
        EXPECT_EQ(blob->IsDead(), c.dies);
        Object::Destroy(&gate->gameObject());
    }
}

}  // namespace
}  // namespace wob::test
