/*
 * Works out the opacity, interaction and raycast blocking that hold at an object by combining the
 * enabled groups met on the way up its parents.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace wob {

WOB_REGISTER(CanvasGroup);

void CanvasGroup::Serialize(Archive& ar) {
    ar.Field("alpha", alpha);
    ar.Field("interactable", interactable);
    ar.Field("blocksRaycasts", blocksRaycasts);
}

namespace {
// Begins with the object itself and visits all groups on one object, not just the first.
template <class F>
void ForEachGroupAbove(const GameObject& go, F&& f) {
    for (const Transform* t = &go.transform(); t; t = t->Parent())
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>())
            if (g->Enabled()) f(*g);
}
}  // namespace

// Groups multiply: 0.5 inside 0.5 gives 0.25. With no group the result is 1.
float CanvasGroup::AlphaAt(const GameObject& go) {
    float a = 1.0f;
    ForEachGroupAbove(go, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject& go) {
    bool ok = true;
    ForEachGroupAbove(go, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& go) {
    bool ok = true;
    ForEachGroupAbove(go, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace wob
