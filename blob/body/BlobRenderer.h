#pragma once
#include "blob/body/BlobType.h"
#include "engine/core/Component.h"

namespace wob {

// The visible mesh of one body part. Its object sits below the part's `BlobMuscle`, so the
// part's scale tween shrinks and grows it; hiding switches the whole object off.
class BlobRenderer final : public Component {
    WOB_COMPONENT(BlobRenderer)
public:
    BlobType type = BlobType::Body;

    void Hide();
    void Show();

    void Serialize(Archive& ar) override;
};

}  // namespace wob
