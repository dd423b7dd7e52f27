// The jelly's give, stepped frame by frame: hits and landings squash the figure and it settles,
// a turn swings it and its pieces to the outside, a part that comes back pops in, and none of
// it moves a joint or a collider.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "BodyFixture.h"
#include "blob/body/JellyPart.h"
#include "blob/body/JellyWobble.h"
#include "engine/math/Mathf.h"
#include "engine/physics/SphereCollider.h"

namespace wob::test {
namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr float SPEED = 7.0f;

// Where the carrier of the figure is at `t` seconds, and which way it faces.
struct Place {
    Vector3 position;
    Quaternion rotation = Quaternion::identity;
};
using Path = std::function<Place(float t)>;

Place Straight(float t) { return {Vector3(0.0f, 0.0f, SPEED * t)}; }

// A steady turn of `radius` to the left (negative) or the right (positive), starting at the
// origin facing +z.
Path Turn(float radius) {
    return [radius](float t) {
        const float r = std::fabs(radius), side = radius < 0.0f ? -1.0f : 1.0f;
        const float a = SPEED * t / r;
        const Vector3 centre(side * r, 0.0f, 0.0f);
        const Vector3 at = centre + Vector3(-side * r * std::cos(a), 0.0f, r * std::sin(a));
        const Vector3 heading(side * std::sin(a), 0.0f, std::cos(a));
        return Place{at, Quaternion::LookRotation(heading, Vector3::up)};
    };
}

// The runner's jump: up at 5 units a second against 9.8 of gravity, from `start` seconds on.
Path Jump(float start) {
    return [start](float t) {
        const float air = 2.0f * 5.0f / 9.8f, s = Mathf::Clamp(t - start, 0.0f, air);
        return Place{Vector3(0.0f, 5.0f * s - 4.9f * s * s, SPEED * t)};
    };
}

class Wobble : public BodyTest {
protected:
    void SetUp() override {
        BodyTest::SetUp();
        wobble = model->GetComponent<JellyWobble>();
        ASSERT_NE(wobble, nullptr);
        for (JellyPart* part : model->GetComponentsInChildren<JellyPart>(true))
            rest.push_back({part, part->transform().LocalPosition(), part->transform().LocalScale()});
        // The figure holds its pose, so what moves the pieces is the jelly alone.
        blob->Animator()->speed = 0.0f;
    }
    // Moves the carrier along `path` for `seconds` more of it, a frame at a time.
    void Follow(const Path& path, float seconds, const std::function<void()>& eachFrame = {}) {
        for (int i = 0, n = static_cast<int>(seconds * 60.0f + 0.5f); i < n; ++i) {
            const Place p = path(clock);
            blobObject->transform().SetPositionAndRotation(p.position, p.rotation);
            clock += DT;
            engine.Frame(DT);
            if (eachFrame) eachFrame();
        }
    }
    JellyPart* Jelly(BlobType type) const { return Part(type)->blobRenderer()->GetComponent<JellyPart>(); }
    // How far the piece's mesh has left its resting place, in the world.
    Vector3 Displacement(BlobType type) const {
        const Transform& mesh = Jelly(type)->transform();
        for (const auto& r : rest)
            if (r.part == Jelly(type)) return mesh.Position() - mesh.Parent()->TransformPoint(r.position);
        return Vector3::zero;
    }
    // The largest difference of any visible piece from its resting place and shape.
    float LargestOffRest() const {
        float most = 0.0f;
        for (const auto& r : rest) {
            if (!r.part->gameObject().ActiveInHierarchy() || r.part->wobble <= 0.0f) continue;
            most = std::max(most, (r.part->transform().LocalPosition() - r.position).Magnitude());
            most = std::max(most, (r.part->transform().LocalScale() - r.scale).Magnitude());
        }
        return most;
    }

    struct Rest {
        JellyPart* part;
        Vector3 position;
        Vector3 scale;
    };
    std::vector<Rest> rest;
    JellyWobble* wobble = nullptr;
    float clock = 0.0f;
};

TEST_F(Wobble, AHitSquashesTheBlobThrowsItBackAndItSettlesWithinASecondAndAHalf) {
    Follow(Straight, 0.5f);
    EXPECT_LT(LargestOffRest(), 0.01f) << "running straight on, the jelly is at rest";
    const Transform& body = Jelly(BlobType::Body)->transform();

    Hit(BlobType::ArmLeft);
    float lowest = 1.0f, widest = 1.0f, leanBack = 0.0f, leanSide = 0.0f;
    Follow(Straight, 0.3f, [&] {
        lowest = std::min(lowest, body.LocalScale().y);
        widest = std::max(widest, body.LocalScale().x);
        leanBack = std::min(leanBack, wobble->Lean().z);
        leanSide = std::max(leanSide, wobble->Lean().x);
    });
    EXPECT_LT(lowest, 0.9f) << "the body is squashed";
    EXPECT_GT(widest, 1.05f) << "and bulges: jelly keeps its volume";
    EXPECT_LT(leanBack, -5.0f) << "thrown back";
    EXPECT_GT(leanSide, 3.0f) << "and away from the left arm that was hit";

    Follow(Straight, 1.5f);
    EXPECT_NEAR(wobble->Squash(), 0.0f, 0.01f);
    EXPECT_LT(wobble->Lean().Magnitude(), 0.5f);
    EXPECT_LT(LargestOffRest(), 0.01f);
}

TEST_F(Wobble, AJumpStretchesTheBlobInTheAirAndTheLandingSquashesIt) {
    const Path jump = Jump(0.5f);
    Follow(jump, 0.5f);
    float stretch = 0.0f;
    // Up and down: just over a second in the air.
    Follow(jump, 1.0f, [&] { stretch = std::max(stretch, wobble->Squash()); });
    EXPECT_GT(stretch, 0.05f);
    float squash = 0.0f;
    Follow(jump, 0.3f, [&] { squash = std::min(squash, wobble->Squash()); });
    EXPECT_LT(squash, -0.12f) << "the landing flattens it";
    Follow(jump, 1.5f);
    EXPECT_NEAR(wobble->Squash(), 0.0f, 0.01f);
    EXPECT_LT(LargestOffRest(), 0.01f);
}

TEST_F(Wobble, ATurnSwingsTheBlobAndItsPiecesToTheOutside) {
    for (float radius : {-6.0f, 6.0f}) {
        SCOPED_TRACE(radius < 0.0f ? "left turn" : "right turn");
        const Path turn = Turn(radius);
        clock = 0.0f;
        Follow(turn, 3.0f);
        // The outside of the turn is away from its centre.
        const Vector3 outside = (blobObject->transform().Position() - Vector3(radius, 0.0f, 0.0f)).Normalized();
        const float side = radius < 0.0f ? 1.0f : -1.0f;  // the outside, seen as the blob's right
        EXPECT_GT(wobble->Lean().x * side, 1.5f);
        for (BlobType type : {BlobType::Head, BlobType::ArmLeft, BlobType::ArmRight, BlobType::Body})
            EXPECT_GT(Vector3::Dot(Displacement(type), outside), 0.02f) << EnumName(type);
        // Back on a straight road it stands up again.
        Follow(Straight, 2.0f);
        EXPECT_LT(wobble->Lean().Magnitude(), 0.5f);
    }
}

TEST_F(Wobble, APartThatComesBackPopsInAndSettles) {
    Follow(Straight, 0.3f);
    Hit(BlobType::ArmRight);
    Follow(Straight, 1.5f);
    blob->Increase();
    ASSERT_TRUE(Attached(BlobType::ArmRight));
    JellyPart* arm = Jelly(BlobType::ArmRight);
    float pop = 0.0f;
    Follow(Straight, 0.3f, [&] { pop = std::max(pop, arm->Squash()); });
    EXPECT_GT(pop, 0.1f);
    Follow(Straight, 1.5f);
    EXPECT_NEAR(arm->Squash(), 0.0f, 0.01f);
}

// Two figures carried along the same road, one with its jelly and one stiff: their pieces
// differ, their joints and triggers never do.
TEST_F(Wobble, TheWobbleMovesOnlyThePiecesNeverAJointOrATrigger) {
    GameObject* carrier = GameObject::Create("StiffCarrier");
    GameObject* stiff = BlobFigure::Build(BlobFigure::Skins().front(), &carrier->transform());
    stiff->GetComponent<JellyWobble>()->SetEnabled(false);
    for (JellyPart* part : stiff->GetComponentsInChildren<JellyPart>(true)) part->wobble = 0.0f;
    stiff->GetComponent<BlobAnimator>()->speed = 0.0f;

    const Path turn = Turn(-5.0f);
    float piecesApart = 0.0f;
    auto compare = [&] {
        carrier->transform().SetPositionAndRotation(blobObject->transform().Position(), blobObject->transform().Rotation());
        const auto a = model->GetComponentsInChildren<BlobMuscle>();
        const auto b = stiff->GetComponentsInChildren<BlobMuscle>();
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            const auto* ta = a[i]->GetComponent<SphereCollider>();
            const auto* tb = b[i]->GetComponent<SphereCollider>();
            EXPECT_EQ(a[i]->transform().Position(), b[i]->transform().Position());
            EXPECT_EQ(a[i]->transform().TransformPoint(ta->center), b[i]->transform().TransformPoint(tb->center));
            const Transform& pa = a[i]->blobRenderer()->transform();
            const Transform& pb = b[i]->GetComponentInChildren<BlobRenderer>()->transform();
            piecesApart = std::max(piecesApart, (pa.Position() - pb.Position()).Magnitude());
        }
    };
    // The stiff one is moved to the same place before each frame is drawn.
    Follow(turn, 1.0f, compare);
    // A knock as a hit gives (the hit itself would take a part off the one figure only).
    wobble->Knock(-Blob::HIT_SQUASH, Vector3(Blob::HIT_LEAN_SIDE, 0.0f, -Blob::HIT_LEAN_BACK));
    Follow(turn, 1.0f, compare);
    EXPECT_GT(piecesApart, 0.05f) << "the jelly one did wobble";
}

}  // namespace
}  // namespace wob::test
