#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace wob {

struct TreeLoadOptions {
    std::string context = "object tree";  // named in every message (usually the file)
    Transform* parent = nullptr;
    bool asTemplate = false;  // build a resource template: it never runs
};

struct TreeWriteOptions {
    // Asked for every object below the root that was placed from a template: an answer writes
    // it back as { "template": path, name, active, position, rotation, scale, "override": answer }
    // and nothing else of it, so the caller answers only where the object is its template but
    // for the fields in the answer (a list of { "type": T, fields... }, possibly empty); no
    // answer (nullopt) writes the object out in full.
    std::function<std::optional<nlohmann::json>(const GameObject&)> asReference;
};

// Object trees in their content form. One object is
//   { "name": "Blob", "layer": 9, "tag": "Untagged", "active": true, "id": 3,
//     "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1],
//     "components": [ { "type": "BlobMuscle", "id": 4, "enabled": true, ...fields } ],
//     "children": [ ... ] }
// "rotation" holds Euler degrees (three numbers) or a quaternion (four). References between
// objects of one file are the referenced entry's "id"; a string names a template by path.
// An entry { "template": "FinishLine", ...overrides of name, active, position, rotation, scale,
// "override": [ { "type": "FinishLine", "amount": 6 } ] } places a copy of that template, each
// override setting the named fields of the first component of that type on the copy's root.
class ObjectTree {
public:
    // Builds the tree; Awake/OnEnable run for it after it is complete. Null (logged) when the
    // root entry is not an object.
    static GameObject* Load(const nlohmann::json& root, const TreeLoadOptions& options = {});
    // Several root entries as one unit (a scene's "objects"): ids are shared between them, and
    // Awake/OnEnable run only once all of them are built, root by root in list order.
    static std::vector<GameObject*> LoadList(const nlohmann::json& entries, const TreeLoadOptions& options = {});
    static nlohmann::json Write(const GameObject& root, const TreeWriteOptions& options = {});
    // Component fields alone, in content form (used by data assets and tools).
    static nlohmann::json WriteFields(Component& c);
    static void ReadFields(Component& c, const nlohmann::json& fields, const std::string& context);
    // The same for anything else with a `Serialize(Archive&)` (data assets; saved records are
    // read by engine/core/Record.h).
    static void ReadFields(const std::function<void(Archive&)>& serialize, const nlohmann::json& fields,
                           const std::string& context, const std::string& typeName = "");
};

// Copies the whole tree with every component and its fields. References inside the copied tree
// point at the copies; references outside keep their target. The copy's root is named after
// the original followed by " (Clone)" and keeps its local values under `parent`.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr);

namespace detail {
// The copy of `component` inside the copy of its object's tree.
Component* CopyOfComponentIn(const Component& component, GameObject& copyRoot);
}

template <class T>
T* Instantiate(const T& component, Transform* parent) {
    GameObject* copy = Instantiate(component.gameObject(), parent);
    if (!copy) return nullptr;
    return dynamic_cast<T*>(detail::CopyOfComponentIn(component, *copy));
}

}  // namespace wob
