/*
 * Shows one chest through four child objects, found by position, that are switched on and off. A
 * visit starts with Reset; when the chest is tapped, SetData fills in the prize while the chest
 * still looks closed, and Open then swaps the closed chest for the prize. Both the filling and the
 * opening test the preview model in the shared data field, so they agree on showing a skin or
 * gems.
 */
#include "progress/chest/ChestItemView.h"

#include "app/SoundControl.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace wob {

WOB_REGISTER(ChestItemView);

// Null past the last child, so a chest built with fewer parts skips the missing ones in the
// callers.
GameObject* ChestItemView::Part(int index) const {
    Transform& t = transform();
    return index < t.ChildCount() ? &t.GetChild(index)->gameObject() : nullptr;
}

void ChestItemView::Reset() {
    opened_ = false;
    data = ChestItemData{};
    if (GameObject* marker = Part(0)) marker->SetActive(false);
    if (GameObject* closed = Part(1)) closed->SetActive(true);
    if (GameObject* gems = Part(2)) gems->SetActive(false);
    if (GameObject* item = Part(3)) item->SetActive(false);
}

void ChestItemView::SetData(const ChestItemData& prize, bool isSpecial) {
    data = prize;
    if (GameObject* marker = Part(0)) marker->SetActive(isSpecial);
    if (GameObject* closed = Part(1)) closed->SetActive(true);
    GameObject* gems = Part(2);
    GameObject* item = Part(3);
    if (gems) gems->SetActive(false);
    if (item) item->SetActive(false);
    if (GameObject* model = data.itemPreview.Get()) {
        // The conditional covers the whole && test: without an item group, or with an empty one,
        // the holder is null and the model keeps its parent.
        Transform* holder = item && item->transform().ChildCount() > 0 ? item->transform().GetChild(0) : nullptr;
        if (holder) {
            model->transform().SetParent(holder, false);
            model->transform().SetLocalPosition(Vector3::zero);
            model->transform().SetLocalScale(Vector3::one);
            model->transform().SetLocalRotation(Quaternion::identity);
        }
        // ChestRoom hides its copy when it creates it, so the copy is switched on here; the item
        // group around it stays hidden until Open.
        model->SetActive(true);
    } else if (gems && gems->transform().ChildCount() > 0) {
        if (Text* label = gems->transform().GetChild(0)->gameObject().GetComponent<Text>())
            label->text = std::to_string(data.gem);
    }
}

void ChestItemView::Open() {
    if (SoundControl* control = SoundControl::Instance.Get()) control->klik();
    opened_ = true;
    if (GameObject* closed = Part(1)) closed->SetActive(false);
    const bool hasModel = data.itemPreview.Get() != nullptr;
    if (GameObject* item = Part(3)) item->SetActive(hasModel);
    if (GameObject* gems = Part(2)) gems->SetActive(!hasModel);
}

}  // namespace wob
