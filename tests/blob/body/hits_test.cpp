/*
 * Checks when a body part touching a collider is reported to an element, and to which one. Each
 * test places a recording element on or near a part, steps the simulation briefly and reads back
 * which parts called its OnHit. The cases cover one part, two parts at once, a wrong layer, a run
 * that is not playing, and a part that is detached and then connected again.
 */
#include <vector>

#include "BodyFixture.h"
#include "blob/element/Element.h"
#include "engine/physics/BoxCollider.h"
#include "run/GameConst.h"
#include "run/GameConstanst.h"

namespace wob::test {
namespace {

// Records which body parts touched it.
class TouchedElement final : public Element {
    WOB_COMPONENT(TouchedElement)
public:
    std::vector<BlobMuscle*> touchedBy;
    void Init() override {}
    // The cast yields null for a collider that is not a BlobMuscle, and that entry still counts
    // toward the size.
    void OnHit(IPlayerCollider* collider) override { touchedBy.push_back(dynamic_cast<BlobMuscle*>(collider)); }
};

class Hits : public BodyTest {
protected:
    void SetUp() override {
        BodyTest::SetUp();
        savedMask = GameConst::Data().elementLayer;
        // elementLayer is a bit mask, so the layer index is shifted into place. The data outlives
        // the test, which is why the old mask is kept and put back in TearDown.
        GameConst::Data().elementLayer = 1 << GameConstanst::Element;
        Seconds(0.05f);
    }
    void TearDown() override { GameConst::Data().elementLayer = savedMask; }

    // An element whose small box sits at `at`, its collider on a child object.
    TouchedElement* ElementAt(const Vector3& at, int layer = GameConstanst::Element) {
        GameObject* root = GameObject::Create("Element");
        auto* e = root->AddComponent<TouchedElement>();
        GameObject* shape = GameObject::Create("Shape", &root->transform());
        // Only the child with the collider gets the layer, while the element sits on the parent,
        // so a hit has to be looked up the hierarchy from the collider.
        shape->SetLayer(layer);
        shape->transform().SetPosition(at);
        shape->AddComponent<BoxCollider>()->size = {0.1f, 0.1f, 0.1f};
        return e;
    }
    Vector3 Centre(BlobType t) { return Part(t)->blobRenderer()->transform().Position(); }
    void Physics() { Seconds(0.05f); }

    int savedMask = 0;
};

TEST_F(Hits, APartEnteringAnElementColliderHitsTheElementAboveIt) {
    auto* e = ElementAt(Centre(BlobType::Body) + Vector3(0, 0, 0.3f));
    Physics();
    ASSERT_EQ(e->touchedBy.size(), 1u);
    EXPECT_EQ(e->touchedBy[0], Part(BlobType::Body));
    Physics();
    EXPECT_EQ(e->touchedBy.size(), 1u);  // staying inside is no new hit

    // Two parts in one element: both hit it.
    const Vector3 between = (Centre(BlobType::LegLeft) + Centre(BlobType::LegRight)) * 0.5f;
    GameObject* wide = GameObject::Create("Wide");
    auto* both = wide->AddComponent<TouchedElement>();
    wide->SetLayer(GameConstanst::Element);
    wide->transform().SetPosition(between);
    // The box reaches 0.25 to each side of the midpoint between the legs, and here the collider
    // shares its object with the element.
    wide->AddComponent<BoxCollider>()->size = {0.5f, 0.1f, 0.1f};
    Physics();
    EXPECT_EQ(both->touchedBy.size(), 2u);
}

TEST_F(Hits, NothingReactsOffTheElementLayersOutsidePlayOrOnADetachedPart) {
    auto* offLayer = ElementAt(Centre(BlobType::Body), GameConstanst::Gameplay);
    Physics();
    EXPECT_TRUE(offLayer->touchedBy.empty());

    SetPlaying(false);
    auto* paused = ElementAt(Centre(BlobType::Head));
    Physics();
    EXPECT_TRUE(paused->touchedBy.empty());
    // Play resumes before the leg is taken off, so an empty list below can only come from the
    // detachment.
    SetPlaying(true);

    blob->Disconnect(BlobType::LegLeft);
    auto* atLeg = ElementAt(Centre(BlobType::LegLeft));
    Physics();
    EXPECT_TRUE(atLeg->touchedBy.empty());

    // Back on, the part reacts to the next element it meets.
    blob->Connect(BlobType::LegLeft);
    Seconds(0.4f);
    auto* next = ElementAt(Centre(BlobType::LegLeft) + Vector3(0, 0, 0.05f));
    Physics();
    ASSERT_EQ(next->touchedBy.size(), 1u);
    EXPECT_EQ(next->touchedBy[0], Part(BlobType::LegLeft));
}

}  // namespace
}  // namespace wob::test
