#pragma once
// The economy screens loaded from the shipped content over a bare engine: the fresh profile,
// shop record and store of `ProgressTest`, with the navigator and the sound services forgotten
// too, and helpers to open a screen and read what it shows.
#include <string>
#include <vector>

#include "app/AssetManager.h"
#include "app/DontDestroy.h"
#include "app/SceneMaster.h"
#include "app/SoundManager.h"
#include "engine/scenes/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toasts.h"
#include "tests/progress/ProgressFixture.h"

namespace wob::testing {

class ScreenTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
    }

    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine->Frame(dt);
    }
    template <class T>
    T* Open(const std::string& scene) {
        SceneManager::LoadScene(scene, LoadSceneMode::Additive);
        Frames(1);
        return FindObjectOfType<T>();
    }
    std::vector<std::string> Loaded() const {
        std::vector<std::string> names;
        for (int i = 0; i < SceneManager::sceneCount(); ++i) names.push_back(SceneManager::GetSceneAt(i).name);
        return names;
    }
    bool IsLoaded(const std::string& name) const {
        for (const std::string& n : Loaded())
            if (n == name) return true;
        return false;
    }
    static bool Shown(const Ref<Button>& b) { return b && b->gameObject().ActiveInHierarchy(); }
    static std::string LabelOf(const Ref<Button>& b) {
        if (!b || b->transform().ChildCount() == 0) return "<none>";
        const Text* t = b->transform().GetChild(0)->gameObject().GetComponent<Text>();
        return t ? t->text : "<none>";
    }
    static std::vector<std::string> ToastsShown() {
        const Toasts* t = Toasts::Find();
        return t ? t->History() : std::vector<std::string>{};
    }
    void SetCoins(int coins) { Profile::Instance()->SetCoins(coins); }
    int Coins() { return Profile::Instance()->Coins(); }
};

}  // namespace wob::testing
