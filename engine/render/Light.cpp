/*
 * Lists enabled lights with `Graphics` and picks the scene's one from that list.
 */
#include "engine/render/Light.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"

namespace wob {

WOB_REGISTER(Light);

Vector3 Light::Direction() const { return transform().Forward(); }

Light* Light::Main() {
    Graphics* g = Graphics::Find();
    if (!g) return nullptr;
    Light* best = nullptr;
    // The list is in enabling order, so the lowest instance id decides: of 7 and 12, 7 wins even
    // if re-enabled last.
    for (Light* l : g->lights.Items())
        if (!l->IsDestroyed() && l->IsActiveAndEnabled() && (!best || l->GetInstanceID() < best->GetInstanceID()))
            best = l;
    return best;
}

void Light::Serialize(Archive& ar) {
    // "type" already names the component in an object tree.
    ar.Field("lightType", type);
    ar.Field("color", color);
    ar.Field("intensity", intensity);
}

void Light::OnEnable() { Graphics::Of(Engine::Current()).lights.Add(this); }

// Uses `Find`, so disabling doesn't create the service.
void Light::OnDisable() {
    if (Graphics* g = Graphics::Find()) g->lights.Remove(this);
}

}  // namespace wob
