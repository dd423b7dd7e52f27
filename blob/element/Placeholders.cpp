/*
 * Registers the two placeholder kinds and routes their Init and OnHit into one helper that throws.
 */
#include "blob/element/Placeholders.h"

#include "engine/core/GameObject.h"

namespace wob {

WOB_REGISTER(Obstacle);
WOB_REGISTER(Item);

namespace {
// The message names kind, operation and object, as in "Obstacle.Init is not implemented (on
// 'Wall')", so the misplaced object can be found.
[[noreturn]] void Refuse(const Component& c, const char* kind, const char* operation) {
    throw NotImplementedError(std::string(kind) + "." + operation + " is not implemented (on '" + c.Name() +
                              "'): use a concrete element kind");
}
}  // namespace

void Obstacle::Init() { Refuse(*this, "Obstacle", "Init"); }
void Obstacle::OnHit(IPlayerCollider*) { Refuse(*this, "Obstacle", "OnHit"); }
void Item::Init() { Refuse(*this, "Item", "Init"); }
void Item::OnHit(IPlayerCollider*) { Refuse(*this, "Item", "OnHit"); }

}  // namespace wob
