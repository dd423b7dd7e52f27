#pragma once
#include "engine/core/Component.h"
#include "progress/chest/ChestItemData.h"

namespace wob {

// One chest of the room. Its parts by child position: 0 the best-prize marker, 1 the closed
// chest, 2 the gem group (its child 0 the gem label), 3 the item group (its child 0 holds a
// skin model).
class ChestItemView final : public Component {
    WOB_COMPONENT(ChestItemView)
public:
    ChestItemData data;

    void SetData(const ChestItemData& prize, bool isSpecial);
    void Open();
    // Opened in this visit: it takes no more taps.
    bool IsOpened() const { return opened_; }
    // Back to a closed chest for a new visit.
    void Reset();

    void Serialize(Archive&) override {}

private:
    GameObject* Part(int index) const;
    bool opened_ = false;
};

}  // namespace wob
