/*
 * Turns a live level tree into compact JSON and then into text. ObjectTree::Write asks Overrides,
 * for an object placed from a template, whether a reference can stand in for it. Tidy then strips
 * what the road rebuilds and the default places, RoundNumbers shortens the floats, and the id
 * passes come last, because they must see just the references that are still there. Text changes
 * nothing but the member order and the layout.
 */
#include "blob/analysis/LevelFile.h"

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "blob/element/Element.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/ObjectTree.h"
#include "engine/resources/Resources.h"

namespace wob {

namespace {
using nlohmann::json;

// Places and turns inside a placed template are the road's business at load, and which of its
// scenery sets shows is the level theme's, so none of them counts as a change.
void DropTransforms(json& object) {
    if (!object.is_object()) return;
    // Erasing an absent key does nothing. Ids go too, since a copy and its template are different
    // objects whose ids would spoil the comparison.
    for (const char* key : {"position", "rotation", "scale", "id", "active"}) object.erase(key);
    if (auto it = object.find("components"); it != object.end())
        for (json& c : *it) c.erase("id");
    if (auto it = object.find("children"); it != object.end())
        for (json& child : *it) DropTransforms(child);
}

// The fields of the placed object's own components that differ from its template's, when
// nothing else does; nothing when its insides were changed too.
std::optional<json> Overrides(const GameObject& placed) {
    GameObject* source = Resources::LoadTemplate(placed.TemplateSource());
    // No value means the object cannot be a reference; an empty array means it can, with no fields
    // to override.
    if (!source) return std::nullopt;
    json mine = ObjectTree::Write(placed), theirs = ObjectTree::Write(*source);
    DropTransforms(mine);
    DropTransforms(theirs);
    // A missing list and an empty one count as equal. One difference left below the root refuses
    // the reference, because an override here names just the root's own components.
    if (mine.value("children", json::array()) != theirs.value("children", json::array())) return std::nullopt;
    for (const char* key : {"layer", "tag"})
        if (mine.value(key, json()) != theirs.value(key, json())) return std::nullopt;
    const json mineC = mine.value("components", json::array()), theirsC = theirs.value("components", json::array());
    if (mineC.size() != theirsC.size()) return std::nullopt;
    json overrides = json::array();
    for (size_t i = 0; i < mineC.size(); ++i) {
        if (mineC[i].value("type", "") != theirsC[i].value("type", "")) return std::nullopt;
        json changed = json::object();
        for (auto it = mineC[i].begin(); it != mineC[i].end(); ++it)
            if (it.key() != "type" && theirsC[i].value(it.key(), json()) != it.value()) changed[it.key()] = it.value();
        // Skipping here comes before the duplicate test, so an unchanged second component of a
        // type does no harm. With two of one type, a change in the first gives an override, while
        // a change in the second gives up the reference.
        if (changed.empty()) continue;
        // Only the first component of a type can be named by an override.
        for (size_t k = 0; k < i; ++k)
            if (mineC[k].value("type", "") == mineC[i].value("type", "")) return std::nullopt;
        changed["type"] = mineC[i]["type"];
        overrides.push_back(changed);
    }
    return overrides;
}

bool HasComponent(const json& object, const char* type) {
    if (auto it = object.find("components"); it != object.end())
        for (const json& c : *it)
            if (c.value("type", "") == type) return true;
    return false;
}

// A track element is laid out along the road when the level loads.
bool IsElementEntry(const json& object) {
    if (auto t = object.find("template"); t != object.end() && t->is_string()) {
        GameObject* source = Resources::LoadTemplate(t->get<std::string>());
        return source && source->GetComponent<Element>();
    }
    if (auto it = object.find("components"); it != object.end())
        for (const json& c : *it) {
            // Builds a throwaway instance to ask for its real class, so types derived from Element
            // count as well; comparing names would miss them.
            std::unique_ptr<Component> made = TypeRegistry::Create(c.value("type", ""));
            if (dynamic_cast<Element*>(made.get())) return true;
        }
    return false;
}

bool IsDefault(const json& v, double value) {
    if (!v.is_array()) return false;
    for (const json& n : v)
        if (!n.is_number() || std::abs(n.get<double>() - value) > 1e-6) return false;
    return true;
}

// `onRoad` is passed by value: it turns true at an object with a GroupPath and holds for its whole
// subtree, while siblings outside keep their places.
void Tidy(json& object, bool onRoad) {
    if (!object.is_object()) return;
    // The road builds its own mesh and look when the level loads.
    if (HasComponent(object, "GroupPath")) {
        json kept = json::array();
        for (json& c : object["components"]) {
            const std::string type = c.value("type", "");
            if (type == "MeshFilter" || type == "MeshRenderer") continue;
            // An id left in this field would count as used in CollectObjectReferences and be kept
            // for nothing.
            if (type == "GroupPath") c.erase("meshFilter");
            kept.push_back(c);
        }
        object["components"] = kept;
        onRoad = true;
    }
    if (onRoad && IsElementEntry(object)) {
        object.erase("position");
        object.erase("rotation");
    }
    if (IsDefault(object.value("position", json()), 0.0)) object.erase("position");
    if (IsDefault(object.value("rotation", json()), 0.0)) object.erase("rotation");
    if (IsDefault(object.value("scale", json()), 1.0)) object.erase("scale");
    if (auto it = object.find("children"); it != object.end())
        for (json& child : *it) Tidy(child, onRoad);
}

void RoundNumbers(json& j) {
    if (j.is_number_float()) {
        // Four decimals: 1.23456 becomes 12345.6, rounds to 12346 and ends as 1.2346. A result
        // without a fraction is stored as an integer, so 2.00001 is written as 2; the 1e9 limit
        // keeps the cast well inside the range of long long.
        const double r = std::round(j.get<double>() * 1e4) / 1e4;
        if (r == std::floor(r) && std::abs(r) < 1e9)
            j = static_cast<long long>(r);
        else
            j = r;
    } else if (j.is_structured()) {
        for (json& child : j) RoundNumbers(child);
    }
}

// Integers inside component fields, where references to ids live.
void CollectReferences(const json& j, std::set<long long>& out) {
    if (j.is_number_integer()) {
        // A plain number can't be told from an id here, so a count of 12 also keeps the id of an
        // object numbered 12. That errs towards keeping an id too many.
        out.insert(j.get<long long>());
    } else if (j.is_structured()) {
        for (const json& child : j) CollectReferences(child, out);
    }
}

void CollectObjectReferences(const json& object, std::set<long long>& out) {
    // The component's own id is passed over; counted, it would mark itself as used and no
    // component id would be dropped.
    if (auto it = object.find("components"); it != object.end())
        for (const json& c : *it)
            for (auto field = c.begin(); field != c.end(); ++field)
                if (field.key() != "id") CollectReferences(field.value(), out);
    if (auto it = object.find("children"); it != object.end())
        for (const json& child : *it) CollectObjectReferences(child, out);
}

void DropUnusedIds(json& object, const std::set<long long>& used) {
    auto drop = [&used](json& j) {
        if (auto id = j.find("id"); id != j.end() && id->is_number_integer() && !used.count(id->get<long long>()))
            j.erase(id);
    };
    drop(object);
    if (auto it = object.find("components"); it != object.end())
        for (json& c : *it) drop(c);
    if (auto it = object.find("children"); it != object.end())
        for (json& child : *it) DropUnusedIds(child, used);
}
}  // namespace

json LevelFile::Write(const GameObject& level) {
    TreeWriteOptions options;
    options.asReference = Overrides;
    json tree = ObjectTree::Write(level, options);
    Tidy(tree, false);
    RoundNumbers(tree);
    std::set<long long> used;
    CollectObjectReferences(tree, used);
    DropUnusedIds(tree, used);
    return tree;
}

namespace {
// Members in the order people read an object by: what it is, then where, then what it holds.
nlohmann::ordered_json Ordered(const json& j) {
    // ordered_json keeps members in the order of insertion, while plain json sorts them by key, so
    // the loops below make the order: this list, then the remaining members alphabetically, then
    // components and children at the end.
    static const char* const FIRST[] = {"name", "template", "id", "type", "layer", "tag", "active", "enabled",
                                        "position", "rotation", "scale", "override"};
    if (j.is_array()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const json& item : j) out.push_back(Ordered(item));
        return out;
    }
    if (!j.is_object()) return j;
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const char* key : FIRST)
        if (auto it = j.find(key); it != j.end()) out[key] = Ordered(*it);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "components" && it.key() != "children" && !out.contains(it.key())) out[it.key()] = Ordered(*it);
    for (const char* key : {"components", "children"})
        if (auto it = j.find(key); it != j.end()) out[key] = Ordered(*it);
    return out;
}
}  // namespace

std::string LevelFile::Text(const GameObject& level) { return Ordered(Write(level)).dump(1) + "\n"; }

}  // namespace wob
