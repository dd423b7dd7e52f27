#include "blob/obstacles/ColumnBox.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"

namespace wob {

WOB_REGISTER(ColumnBox);

void ColumnBox::SetHeight(int h) {
    height = h;
    // Below one box there is nothing left to stand in the way (a negative count included).
    if (h <= 0) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    Transform& t = transform();
    for (int i = 0; i < t.ChildCount(); ++i) t.GetChild(i)->gameObject().SetActive(i < h);
    if (BoxCollider* box = boxCollider.Get(); box && t.ChildCount() > 0) {
        const float s = t.GetChild(0)->LocalScale().x;
        const float stack = s * static_cast<float>(h);
        box->center = {0.0f, stack / 2.0f, 0.0f};
        box->size = {s, stack, s};
    }
}

void ColumnBox::Serialize(Archive& ar) { ar.Field("boxCollider", boxCollider); }

}  // namespace wob
