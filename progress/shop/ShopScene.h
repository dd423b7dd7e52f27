#pragma once
#include <any>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/device/Language.h"
#include "foundation/GameEvent.h"
#include "app/Scene.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiEvent.h"

namespace wob {

class Button;
class ScrollRect;
class ShopItemView;
class Text;

// The skin shop, over the screen that opened it: a paged strip of skin cells, the turning model
// of the worn (or last tapped) skin, the Use / Buy pair for the cell last tapped, a random unlock
// and the page dots and arrows.
//
// A skin is worn once it is owned; Buy ("Débloquer" and the price) is offered for a skin not yet
// owned, and buying it pays the price, sets the skin's purchase flag and makes it owned.
class ShopScene final : public app::Scene {
    WOB_COMPONENT(ShopScene)
public:
    static constexpr int SKIN_COUNT = 9;
    // The shop's table: cell index to skin name, in catalogue order ("Default" is index 0).
    static constexpr std::array<const char*, SKIN_COUNT> SKIN_TABLE{
        "Default", "Jelly", "Hulk", "Lava", "Imposter", "Galaxy", "Magician", "King", "Soap"};
    static constexpr const char* FLAG_PREFIX = "skins";
    static constexpr const char* BUY_LABEL = Translatable("Unlock\n{}");
    static constexpr const char* NOT_ENOUGH_LOG = "NOT ENOUGH COINS";
    static constexpr const char* NOT_ENOUGH_TOAST = Translatable("Not Enough Coins");

    static inline EngineRef<ShopScene> instance{"ShopScene.instance"};

    std::vector<Ref<ShopItemView>> itemViews;
    int rewardCoinAmount = 500;
    Ref<Button> unlockButton;
    Ref<Button> getCoinButton;
    Ref<Text> priceText;
    Ref<Transform> previewTransform;
    Ref<Button> BuyButton;
    Ref<Button> UseButton;
    // The gem balance, kept up to date while the shop is open.
    Ref<Text> gemText;
    std::string idSkins;
    int indexSkins = 0;
    // Prices of table indices 1 to 8.
    static constexpr std::array<int, 8> SKIN_PRICES{1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000};
    std::array<int, 8> skinPrices = SKIN_PRICES;
    std::array<int, 8> skinData{};
    std::vector<std::string> playerSkins;
    std::map<std::string, Ref<GameObject>> previewModels;
    Ref<ScrollRect> scroll;
    std::vector<Ref<GameObject>> dots;
    std::vector<Ref<GameObject>> navs;
    float pageWidth = 1080.0f;
    float contentWidth = 0.0f;
    float interval = 0.0f;
    int pageCount = 1;
    float snapVelocity = 50.0f;
    float snapForce = 50.0f;

    // Table index of a skin name; -1 for a name outside the table.
    static int TableIndex(const std::string& skin);

    void checkingSkins(int index);
    void buyButton(int index);
    void useButton(const std::string& name);
    void UnlockRandom();
    void GetCoin() {}
    void OnValueChange(Vector2) {}
    void Close();
    // The arrows: one page towards `direction` (-1 left, +1 right).
    void OnNavClicked(int direction);
    void OnItemSelected(const std::string& id);
    void ShowPreview(const std::string& id);
    void RefreshUI(GameEvent Event_Type = GameEvent::OnCoinChange, Component* Sender = nullptr,
                   const std::any& Param = {});
    void InitScroll();
    // One frame of the strip's snapping to the nearest page, `dt` seconds long.
    void Snap(float dt);
    bool IsPressed() const;
    bool WasReleased() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Serialize(Archive& ar) override;

private:
    void ShowUse(const std::string& skin);
    void RefreshCells();
    UiListenerId onValueListener_;
};

}  // namespace wob
