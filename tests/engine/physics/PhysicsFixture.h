#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace wob::test {

// Writes "tag enter other" / "tag exit other" for each trigger call, `other` being the name of
// the other collider's object; `onEnter` lets a test act from inside the callback.
class TriggerProbe : public Component {
    WOB_COMPONENT(TriggerProbe)
public:
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    std::string tag;
    Collider* lastOther = nullptr;
    std::function<void(TriggerProbe&, Collider*)> onEnter;

    void OnTriggerEnter(Collider* other) override {
        lastOther = other;
        Journal().push_back(tag + " enter " + other->Name());
        if (onEnter) onEnter(*this, other);
    }
    void OnTriggerExit(Collider* other) override {
        lastOther = other;
        Journal().push_back(tag + " exit " + other->Name());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    using Lines = std::vector<std::string>;

    void SetUp() override {
        TriggerProbe::Journal().clear();
        Log::Clear();
    }
    // One frame holding exactly one fixed step, so one contact step.
    void Step() { engine.Frame(0.02f); }
    static Lines TakeJournal() {
        Lines out;
        out.swap(TriggerProbe::Journal());
        return out;
    }

    static GameObject* Make(const std::string& name, const Vector3& pos, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform().SetPosition(pos);
        return go;
    }
    static TriggerProbe* Probe(GameObject* go, const std::string& tag = "") {
        auto* p = go->AddComponent<TriggerProbe>();
        p->tag = tag.empty() ? go->Name() : tag;
        return p;
    }
    static BoxCollider* Box(GameObject* go, bool trigger, const Vector3& size = Vector3::one) {
        auto* b = go->AddComponent<BoxCollider>();
        b->isTrigger = trigger;
        b->size = size;
        return b;
    }
    static SphereCollider* Sphere(GameObject* go, bool trigger, float radius = 0.5f) {
        auto* s = go->AddComponent<SphereCollider>();
        s->isTrigger = trigger;
        s->radius = radius;
        return s;
    }
    // A moving body: a Rigidbody with a solid sphere, as the runner's parts are.
    static GameObject* Body(const std::string& name, const Vector3& pos) {
        GameObject* go = Make(name, pos);
        go->AddComponent<Rigidbody>();
        Sphere(go, false);
        Probe(go);
        return go;
    }
    // A still trigger box, as track elements are.
    static GameObject* Gate(const std::string& name, const Vector3& pos) {
        GameObject* go = Make(name, pos);
        Box(go, true);
        Probe(go);
        return go;
    }

    Engine engine;
};

}  // namespace wob::test
