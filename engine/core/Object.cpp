#include "engine/core/Object.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace wob {
namespace {
int nextInstanceId = 1;
}

Object::Object() : instanceId_(nextInstanceId++), life_(std::make_shared<Life>()) {
    if (Engine* e = Engine::TryCurrent()) e->RegisterObject(this);
}

Object::~Object() {
    life_->alive = false;
    if (Engine* e = Engine::TryCurrent()) e->UnregisterObject(this);
}

void Object::Destroy(Object* obj, float delay) {
    if (!obj) return;
    Engine* e = Engine::TryCurrent();
    if (!e) return;
    e->MarkForDestroy(obj, delay);
}

void Object::DontDestroyOnLoad(Object* obj) {
    Engine* e = Engine::TryCurrent();
    if (!obj || !e) return;
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = &c->gameObject();
    if (!go || go->IsTemplate()) return;
    if (go->transform().Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: " + go->Name());
        return;
    }
    e->MoveRootToScene(go, e->PersistentScene());
}

}  // namespace wob
