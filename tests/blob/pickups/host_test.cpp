// Pickups built in code against a stand-in run: what each asks of its host, with no run
// controller, level or blob in the scene.
#include <gtest/gtest.h>

#include "app/SoundManager.h"
#include "blob/element/ElementHost.h"
#include "blob/pickups/BlobElement.h"
#include "blob/pickups/Boosters.h"
#include "blob/pickups/CoinElement.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace wob::test {
namespace {

// Counts what pickups ask of their run, so their effects can be checked without a level, a blob or
// a run controller. Make builds a pickup in code, hands it this host and sets it up; OnHit then
// calls back into the counters, which add up within one test. The runner, its head and the blob
// are null here, so a pickup that needs one of them must cope without.
class StandInRun final : public ElementHost {
public:
    bool playing = true;
    int gems = 0, speedUps = 0, jumps = 0, landings = 0, keyShows = 0, losses = 0;
    bool IsPlaying() const override { return playing; }
    bool RunFinished() const override { return false; }
    void AddGems(int amount) override { gems += amount; }
    void SpeedUp() override { ++speedUps; }
    void Land() override { ++landings; }
    void ShowKeyAmount() override { ++keyShows; }
    void Lose() override { ++losses; }
    void SetBubbleElementMaterial(const std::shared_ptr<Material>&) override {}
    void RunnerJump() override { ++jumps; }
    Transform* Runner() override { return nullptr; }
    Transform* RunnerHead() override { return nullptr; }
    Blob* RunBlob() override { return nullptr; }
};

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        engine.CreateScene("Gameplay");
    }
    // The host is set before Init, so it is already known during setup.
    template <class T>
    T* Make(ElementHost* host) {
        T* element = GameObject::Create(T::TYPE_NAME)->template AddComponent<T>();
        element->SetHost(host);
        element->Init();
        return element;
    }
    Engine engine;
    StandInRun run;
};

TEST_F(HostTest, EachPickupAsksItsHostForItsOneEffect) {
    // Two coins show that gems are added to the total and not merely set.
    Make<CoinElement>(&run)->OnHit(nullptr);
    Make<CoinElement>(&run)->OnHit(nullptr);
    EXPECT_EQ(run.gems, 2 * CoinElement::GEM_VALUE);

    Make<Kicker>(&run)->OnHit(nullptr);
    Make<Springs>(&run)->OnHit(nullptr);
    EXPECT_EQ(run.jumps, 2);

    Make<SpeedUp>(&run)->OnHit(nullptr);
    EXPECT_EQ(run.speedUps, 1);
    // None of the three counters can go below zero, so a sum of 0 means each of them is 0.
    EXPECT_EQ(run.landings + run.keyShows + run.losses, 0) << "nothing else is asked of the run";
}

TEST_F(HostTest, OutsideARunAPickupHasNoHostAndIsStillTaken) {
    auto* coin = Make<CoinElement>(nullptr);
    EXPECT_EQ(coin->Host(), nullptr) << "no run controller in the scene";
    // The hitting collider is null as well: taking the coin depends neither on who touched it nor
    // on a host to credit.
    coin->OnHit(nullptr);
    EXPECT_FALSE(coin->gameObject().ActiveSelf());
    Make<Kicker>(nullptr)->OnHit(nullptr);
    // No check follows these last hits; they pass by returning although there is no host, or no
    // blob to give a part to.
    Make<BlobElement>(nullptr)->OnHit(nullptr);
    Make<BlobElement>(&run)->OnHit(nullptr);  // a run whose runner has no blob
}

}  // namespace
}  // namespace wob::test
