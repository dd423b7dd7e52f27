/*
 * Passes a component's lookups to its game object, and its routines and enabled changes to the
 * current engine.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace wob {

Component::~Component() = default;

// Call only once a game object owns this component; gameObject_ starts out null.
Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::Name() const { return gameObject_->Name(); }

void* Component::FindComponent(ComponentCast cast, ComponentSearch where, bool includeInactive) const {
    return gameObject_->FindComponent(cast, where, includeInactive);
}
std::vector<void*> Component::FindComponents(ComponentCast cast, ComponentSearch where, bool includeInactive) const {
    return gameObject_->FindComponents(cast, where, includeInactive);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already updated when the engine is told; with no current engine, only the flag
    // changes.
    if (Engine* e = Engine::TryCurrent()) e->OnComponentEnabledChanged(this);
}

bool Component::IsActiveAndEnabled() const {
    // Tests the owner before using it, so an unattached component gives false; so does one on a
    // template.
    return enabled_ && gameObject_ && gameObject_->ActiveInHierarchy() && !gameObject_->IsTemplate();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Engine::Current().StartRoutine(this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) {
    if (Engine* e = Engine::TryCurrent()) e->StopRoutine(handle);
}
void Component::StopAllRoutines() {
    if (Engine* e = Engine::TryCurrent()) e->StopRoutinesOf(this);
}

}  // namespace wob
