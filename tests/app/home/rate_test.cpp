// The rating prompt: when it shows, what the stars do, where a good rating goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/device/StorePage.h"
#include "app/home/Rate.h"
#include "engine/core/Engine.h"
#include "engine/device/Application.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Toasts.h"
#include "foundation/EventManager.h"
#include "progress/Profile.h"

namespace wob {
namespace {

class RateTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        Resources::SetRoot(WOB_CONTENT_DIR);
        Log::Clear();
        engine = std::make_unique<Engine>();
        // Records the address instead of opening a browser, and returns true so the call counts as
        // a success. The lambda holds `this`, so TearDown takes it out before the fixture goes.
        Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        Application::SetUrlOpener(nullptr);
        engine.reset();
        PlayerPrefs::Use(nullptr);
    }
    // A prompt as the home screen has it, started on the profile's `level`.
    Rate* Prompt(int level) {
        Profile::Instance()->data.level = level;
        GameObject* root = GameObject::Create("RatePrompt");
        auto* rate = root->AddComponent<Rate>();
        rate->content = GameObject::Create("Content", &root->transform());
        GameObject* stars = GameObject::Create("Stars", &rate->content->transform());
        // The filled picture is each star's first child and starts hidden; Filled reads that same
        // child by index.
        for (int i = 0; i < 5; ++i) {
            GameObject* star = GameObject::Create("Star", &stars->transform());
            GameObject::Create("Filled", &star->transform())->SetActive(false);
        }
        rate->starGroup = &stars->transform();
        // The prompt decides whether to show when it starts, in this frame, so content and
        // starGroup must be assigned by now.
        engine->Frame(1.0f / 60.0f);
        return rate;
    }
    // One character for each star from the left, so three filled stars read "***..".
    static std::string Filled(Rate* rate) {
        std::string out;
        for (int i = 0; i < rate->starGroup->ChildCount(); ++i)
            out += rate->starGroup->GetChild(i)->GetChild(0)->gameObject().ActiveSelf() ? "*" : ".";
        return out;
    }
    std::vector<std::string> Toasted() {
        Toasts* toasts = Toasts::Find();
        engine->Frame(1.0f / 60.0f);
        return toasts ? toasts->History() : std::vector<std::string>{};
    }

    std::unique_ptr<Engine> engine;
    std::vector<std::string> opened;
};

// Each Prompt call makes a new object over the same profile and store, so what one prompt saves
// decides the next. The hidden prompt on level 7 must not write the key, or level 8 would never
// ask.
TEST_F(RateTest, ShowsOnLevelEightOnceInAProfilesLife) {
    EXPECT_FALSE(Prompt(7)->content->ActiveSelf());
    EXPECT_FALSE(PlayerPrefs::HasKey(Rate::RATE_SHOWED_KEY));
    EXPECT_TRUE(Prompt(8)->content->ActiveSelf()) << "a fresh profile on level 8 is asked";
    EXPECT_FALSE(Prompt(8)->content->ActiveSelf()) << "left unanswered, it does not come back";
    EXPECT_FALSE(Prompt(9)->content->ActiveSelf());

    // With the key gone only the level can hide the prompt, which shows that the rule is level 8
    // exactly and not 8 or higher.
    PlayerPrefs::DeleteKey(Rate::RATE_SHOWED_KEY);
    EXPECT_FALSE(Prompt(9)->content->ActiveSelf()) << "level 9 without rating: still hidden";
}

TEST_F(RateTest, UpToThreeStarsThankAndFourOrFiveOpenTheStorePage) {
    struct Case {
        int star;  // -1: no star clicked
        std::string filled;
        bool store;
    };
    // Star indexes count from 0, so clicking 2 fills three stars and still only thanks. Index 3,
    // the fourth star, is the first to open the store. Pressing rate with no star chosen also ends
    // in thanks.
    for (const Case& c : {Case{-1, ".....", false}, Case{0, "*....", false}, Case{2, "***..", false},
                         Case{3, "****.", true}, Case{4, "*****", true}}) {
        SCOPED_TRACE("star " + std::to_string(c.star));
        // The round before saved the key, which would keep this prompt hidden. The recorded
        // addresses and the log are emptied as well, so that each case sees only its own effects.
        PlayerPrefs::DeleteKey(Rate::RATE_SHOWED_KEY);
        opened.clear();
        Log::Clear();
        Rate* rate = Prompt(8);
        if (c.star >= 0) rate->OnStarClick(c.star);
        EXPECT_EQ(Filled(rate), c.filled);
        rate->OnRateClick();
        EXPECT_FALSE(rate->gameObject().ActiveSelf());
        EXPECT_EQ(PlayerPrefs::GetInt(Rate::RATE_SHOWED_KEY), 1);
        if (c.store) {
            EXPECT_EQ(opened, std::vector<std::string>{
                                  "https://play.google.com/store/apps/details?id=org.wobbleway.Wobbleway"});
            EXPECT_FALSE(Log::Contains("Thank for rating!"));
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(Log::Contains("Toast: Thank for rating!"));
        }
    }
    EXPECT_EQ(Toasted().front(), "Thank for rating!") << "the thanks reach the screen";
}

TEST_F(RateTest, AStorePageWithABadIdOpensNothingAndSaysWhy) {
    StorePage page;
    // Besides the empty id, these hold characters that would change the address once pasted in: an
    // extra parameter, a space, a path step and a fragment. Each must give an empty address and a
    // reason.
    for (const std::string id : {"", "org.game&evil=1", "org game", "org/../x", "id#frag"}) {
        page.applicationId = id;
        std::string why;
        EXPECT_EQ(page.Url(&why), "") << id;
        EXPECT_FALSE(why.empty()) << id;
    }
    page.applicationId = "org.wobbleway.Wobbleway";
    // The reason pointer is optional and is left out here.
    EXPECT_EQ(page.Url(), "https://play.google.com/store/apps/details?id=org.wobbleway.Wobbleway");

    Rate* rate = Prompt(8);
    // Five stars would normally open the store, so the unknown page name is the only thing that
    // can stop it. Setting it after the prompt has started is early enough, since the page is
    // looked up on the rate click.
    rate->storePage = "NoSuchPage";
    rate->OnStarClick(4);
    rate->OnRateClick();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(Log::Contains("no store page"));
}

}  // namespace
}  // namespace wob
