/*
 * Decides at start whether the rating prompt is visible, keeps the last star chosen, and on the
 * rate button picks between a thank-you toast and the store page. A stored flag, written at the
 * first showing and again by both closing buttons, stops a second one. The page's address comes
 * from a data asset loaded only when it is needed.
 */
#include "app/home/Rate.h"

#include "app/SoundControl.h"
#include "app/device/StorePage.h"
#include "app/device/Utils.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/device/Application.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UiActions.h"
#include "progress/Profile.h"

namespace wob {

WOB_REGISTER(Rate);
WOB_UI_ACTION(Rate, OnStarClick);
WOB_UI_ACTION(Rate, OnRateClick);
WOB_UI_ACTION(Rate, OnLaterClick);

namespace {
void Click() {
    if (SoundControl* control = SoundControl::Instance.Get()) control->klik();
}
}  // namespace

void Rate::Serialize(Archive& ar) {
    ar.Field("starGroup", starGroup);
    ar.Field("content", content);
    ar.Field("result", result);
    ar.Field("storePage", storePage);
}

void Rate::Start() {
    Profile* profile = Profile::IsShuttingDown() ? nullptr : Profile::Instance();
    // The -1 default stands for a flag never written. The level must match exactly, so a player
    // who first gets here on level 9 sees no prompt.
    const bool show = profile && profile->data.level == PROMPT_LEVEL && PlayerPrefs::GetInt(RATE_SHOWED_KEY, -1) < 1;
    if (GameObject* panel = content.Get()) panel->SetActive(show);
    // Once in a profile's life: a prompt left without an answer does not come back either.
    if (show) PlayerPrefs::SetInt(RATE_SHOWED_KEY, 1);
}

void Rate::OnStarClick(int index) {
    Click();
    result = index;
    Transform* stars = starGroup.Get();
    if (!stars) return;
    for (int i = 0; i < stars->ChildCount(); ++i) {
        Transform* star = stars->GetChild(i);
        // With index 2 the faces of stars 0, 1 and 2 go on and the rest off, so a lower second
        // choice also clears stars.
        if (star->ChildCount() > 0) star->GetChild(0)->gameObject().SetActive(i <= index);
    }
}

void Rate::OnRateClick() {
    Click();
    gameObject().SetActive(false);
    PlayerPrefs::SetInt(RATE_SHOWED_KEY, 1);
    // The result counts from 0: 2 is three stars and gets the toast, 3 is four stars and opens the
    // page.
    if (result < 3)
        Utils::Toast(THANKS);
    else
        OpenStorePage();
}

void Rate::OnLaterClick() {
    Click();
    gameObject().SetActive(false);
    PlayerPrefs::SetInt(RATE_SHOWED_KEY, 1);
}

void Rate::OpenStorePage() const {
    const auto page = Resources::Load<StorePage>(storePage);
    if (!page) {
        Log::Error("Rate: no store page (\"" + storePage + "\" is missing from the content); nothing opened");
        return;
    }
    std::string why;
    const std::string url = page->Url(&why);
    if (url.empty()) {
        Log::Error("Rate: " + page->resourcePath + ": " + why + "; nothing opened");
        return;
    }
    Application::OpenURL(url);
}

}  // namespace wob
