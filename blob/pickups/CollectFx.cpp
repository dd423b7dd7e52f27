/*
 * Moves an effect under the shared pool, shows it and schedules its removal 3 seconds later.
 */
#include "blob/pickups/CollectFx.h"

#include "blob/pool/CoolPool.h"
#include "engine/core/GameObject.h"

namespace wob::CollectFx {

void Release(GameObject* fx) {
    if (!fx) return;
    // With no pool the effect keeps its present parent.
    CoolPool* pool = CoolPool::IsShuttingDown() ? nullptr : CoolPool::Instance();
    if (pool) fx->transform().SetParent(&pool->transform(), true);
    fx->SetActive(true);
    Object::Destroy(fx, LIFETIME);
}

}  // namespace wob::CollectFx
