#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Ref.h"

namespace wob {

class Image;

// One cell of the shop's strip: the skin's picture and whether it is owned and worn.
class ShopItemView final : public Component {
    WOB_COMPONENT(ShopItemView)
public:
    // The cell created last; the shop reaches a cell through it to wear a skin.
    static inline EngineRef<ShopItemView> instance{"ShopItemView.instance"};

    Ref<GameObject> ownedObject;
    Ref<GameObject> lockedObject;
    Ref<GameObject> selectedObject;
    Ref<Image> icon;
    std::function<void(const std::string&)> OnSelect;

    const std::string& Id() const { return id_; }

    void Init(const std::string& id);
    void Refresh();
    bool IsOwned() const;
    bool IsSelected() const;
    // Bound to the cell's button with its place in the shop's table; the table index used is
    // the one of the cell's own skin, since cells shift when a skin has no model.
    void OnClick(int index);
    void Unlock();
    void onSelected(const std::string& name);
    void pilih(const std::string& name);

    void Awake() override { instance = this; }
    void OnEnable() override { Refresh(); }
    void Serialize(Archive& ar) override;

private:
    std::string id_;
};

}  // namespace wob
