/*
 * Moves fields between C++ variables and JSON through one set of visiting calls: the reader looks
 * each name up in the current JSON value and fills the variable, the writer stores the variable
 * under that name. Both keep a stack whose top is the current value, so a Begin call that succeeds
 * needs its matching End call. A value of the wrong JSON kind goes to Unfit, which keeps the field
 * or drops the list entry, and on to Problem, which sends the note. The stacks point into JSON the
 * caller owns, which must outlive the archive.
 */
#include "engine/core/JsonArchive.h"

#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/log/Log.h"

namespace wob {

using nlohmann::json;

namespace {

// Vectors, colours and rotations are floats: each number must fit one.
bool AllFloats(const json& a) {
    // The kind is tested first because get<double> throws on a string. The comparison is negated
    // so that a NaN fails too. An empty list passes, so callers check the size themselves.
    for (const auto& x : a)
        if (!x.is_number() || !(std::fabs(x.get<double>()) < Archive::FLOAT_LIMIT)) return false;
    return true;
}

// An object where a component is wanted stands for its first fitting component, and a
// component where an object or transform is wanted stands for its object.
Object* Fit(Object* found, bool (*accepts)(Object*)) {
    if (!found) return nullptr;
    if (accepts(found)) return found;
    // The search widens from the object to its game object and then that object's components, so a
    // component that does not fit can lead to a sibling that does.
    GameObject* go = dynamic_cast<GameObject*>(found);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(found)) go = &c->gameObject();
    if (!go) return nullptr;
    if (accepts(go)) return go;
    for (const auto& c : go->Components())
        if (accepts(c.get())) return c.get();
    return nullptr;
}

}  // namespace

// ------------------------------------------------------------------ reading

JsonReader::JsonReader(const json& fields, std::string context, std::function<Object*(long long)> resolve)
    : context_(std::move(context)), resolve_(std::move(resolve)) {
    stack_.push_back({&fields, nullptr, 0, false, false});
}

void JsonReader::Bool(const char* name, bool& v) {
    if (const json* j = Get(name)) {
        if (j->is_boolean()) v = j->get<bool>();
        else if (!exactKinds && j->is_number_integer()) v = j->get<long long>() != 0;
        else Mismatch(name, "true or false", *j);
    }
}

void JsonReader::Integer(const char* name, long long& v) {
    // The unsigned test comes first because is_number_integer is also true for unsigned values,
    // and 9223372036854775808 would otherwise turn negative. The 9.2e18 bound sits just under
    // 2^63, past which the cast from double is undefined: read leniently, 2.7 gives 2 and 1e19
    // keeps the field.
    if (const json* j = Get(name)) {
        // Above the signed 64-bit range an integer arrives unsigned; a fraction is cut
        // toward zero. Anything past what a field can hold keeps the default.
        if (j->is_number_unsigned() && j->get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX))
            Mismatch(name, "a whole number in range", *j);
        else if (j->is_number_integer()) v = j->get<long long>();
        else if (exactKinds) Mismatch(name, "a whole number", *j);
        else if (j->is_number() && std::fabs(j->get<double>()) < 9.2e18) v = static_cast<long long>(j->get<double>());
        else if (j->is_number()) Mismatch(name, "a whole number in range", *j);
        else if (j->is_boolean()) v = j->get<bool>() ? 1 : 0;
        else Mismatch(name, "a whole number", *j);
    }
}

void JsonReader::Number(const char* name, double& v) {
    if (const json* j = Get(name)) {
        if (j->is_number()) v = j->get<double>();
        else Mismatch(name, "a number", *j);
    }
}

void JsonReader::String(const char* name, std::string& v) {
    if (const json* j = Get(name)) {
        if (j->is_string()) v = j->get<std::string>();
        else Mismatch(name, "a string", *j);
    }
}

void JsonReader::Floats(const char* name, float* v, int count) {
    const json* j = Get(name);
    if (!j) return;
    // A string that FromHex refuses falls through to the size test, fails it as no array, and ends
    // in a note with `v` untouched.
    if (count == 4 && j->is_string()) {  // colours as "#RRGGBB[AA]"
        Color c;
        if (Color::FromHex(j->get<std::string>(), c)) {
            v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
            return;
        }
    }
    // A colour may leave out its alpha.
    bool sizeOk = j->is_array() && (static_cast<int>(j->size()) == count || (count == 4 && j->size() == 3));
    // The whole list is checked before the first write, so a bad third number cannot leave the
    // field half changed.
    if (!sizeOk || !AllFloats(*j)) {
        Mismatch(name, std::to_string(count) + " numbers", *j);
        return;
    }
    for (size_t i = 0; i < j->size(); ++i) v[i] = (*j)[i].get<float>();
    if (count == 4 && j->size() == 3) v[3] = 1.0f;
}

void JsonReader::Rotation(const char* name, Quaternion& q) {
    const json* j = Get(name);
    if (!j) return;
    if (j->is_array() && j->size() == 3 && AllFloats(*j)) {
        q = Quaternion::Euler((*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>());
    } else if (j->is_array() && j->size() == 4 && AllFloats(*j)) {
        q = Quaternion::Normalize(
            Quaternion((*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>(), (*j)[3].get<float>()));
    } else {
        Mismatch(name, "Euler angles [x,y,z] or a quaternion [x,y,z,w]", *j);
    }
}

void JsonReader::ObjectRef(const char* name, Object*& target, bool (*accepts)(Object*), const char*) {
    // An absent member or a value of the wrong JSON kind keeps the target, null clears it, and a
    // reference that cannot be resolved clears it with a note. Those failed references call
    // Problem directly, not Unfit, so a list entry becomes null without being marked for dropping.
    const json* j = Get(name);
    if (!j) return;
    Object* found = nullptr;
    if (j->is_null()) {
        target = nullptr;
        return;
    } else if (j->is_number_integer()) {
        found = resolve_ ? resolve_(j->get<long long>()) : nullptr;
        if (!found) {
            Problem(name, "refers to id " + std::to_string(j->get<long long>()) + ", which is not in this file");
            target = nullptr;
            return;
        }
    } else if (j->is_string()) {
        const std::string path = j->get<std::string>();
        auto& load = AssetHooks::Get().loadTemplate;
        found = load ? load(path) : nullptr;
        if (!found) {
            Problem(name, "names template '" + path + "', which could not be loaded");
            target = nullptr;
            return;
        }
    } else {
        Mismatch(name, "an object id, a template path or null", *j);
        return;
    }
    target = Fit(found, accepts);
    if (!target) Problem(name, "refers to an object of the wrong kind");
}

void JsonReader::AssetRef(const char* name, std::shared_ptr<Asset>& asset, const std::type_info& type) {
    const json* j = Get(name);
    if (!j) return;
    if (j->is_null()) {
        asset.reset();
    } else if (j->is_string()) {
        const std::string path = j->get<std::string>();
        // The result replaces the old asset even when loading failed, so the field ends empty,
        // whereas a value of the wrong kind leaves it as it was.
        asset = AssetHooks::Get().Load(path, type);
        if (!asset) Problem(name, "names resource '" + path + "', which could not be loaded");
    } else {
        Mismatch(name, "a resource path or null", *j);
    }
}

bool JsonReader::BeginStruct(const char* name) {
    const json* j = Get(name);
    if (!j) return false;
    if (!j->is_object()) {
        Mismatch(name, "an object", *j);
        return false;
    }
    // Only this path pushes a level, so EndStruct must not follow a false result. Label reads the
    // bare `name` pointer, so its text must live until EndStruct.
    stack_.push_back({j, name, 0, false, false});
    return true;
}

void JsonReader::EndStruct() { stack_.pop_back(); }

bool JsonReader::BeginArray(const char* name, size_t& size) {
    const json* j = Get(name);
    if (!j) return false;
    if (!j->is_array()) {
        Mismatch(name, "a list", *j);
        return false;
    }
    stack_.push_back({j, name, 0, false, false});
    size = j->size();
    return true;
}

void JsonReader::BeginElement(size_t index) {
    // The current level must be the list and `index` below its size, since operator[] on const
    // JSON does not check. With no name, Get then returns the entry itself.
    stack_.push_back({&(*stack_.back().value)[index], nullptr, index, true, false});
}

// Ask this before EndElement, which pops the level that holds the flag.
bool JsonReader::KeepElement() { return !stack_.back().dropEntry; }
void JsonReader::EndElement() { stack_.pop_back(); }
void JsonReader::EndArray() { stack_.pop_back(); }

void JsonReader::OutOfRange(const char* name, long long v) { Unfit(name, "is " + std::to_string(v) + ", out of range for it"); }
void JsonReader::OutOfRange(const char* name, double v) { Unfit(name, "is " + json(v).dump() + ", out of range for it"); }

const json* JsonReader::Get(const char* name) const {
    const json* top = stack_.back().value;
    if (!name) return top;
    if (!top->is_object()) return nullptr;
    auto it = top->find(name);
    return it == top->end() ? nullptr : &*it;
}

// The field's path below the fields read: "points[2].x". Built only for a note.
std::string JsonReader::Label(const char* name) const {
    std::string label;
    // Level 0 is the root and has no name. For a struct in a list, the list adds "points", the
    // entry adds "[2]", the nameless struct adds nothing and the field adds ".x".
    for (size_t i = 1; i < stack_.size(); ++i) {
        const Level& level = stack_[i];
        if (level.isEntry) {
            label += "[" + std::to_string(level.index) + "]";
        } else if (level.name) {
            if (!label.empty()) label += ".";
            label += level.name;
        }
    }
    if (name) {
        if (!label.empty()) label += ".";
        label += name;
    }
    return label.empty() ? "[entry]" : label;
}

void JsonReader::Problem(const char* name, const std::string& what) {
    const std::string label = Label(name);
    if (problems) problems->push_back("'" + label + "' " + what);
    else Log::Warning(context_ + ": " + (typeName.empty() ? "" : typeName + ".") + label + " " + what);
}

// A value that cannot be read as its field: a member keeps the field's value, a list entry is
// dropped.
void JsonReader::Unfit(const char* name, const std::string& what) {
    Level& top = stack_.back();
    // An entry is dropped only when its own value is unfit. If points[2] is 5 where an object is
    // wanted, the entry goes; if points[2].x is of the wrong kind, BeginStruct has pushed a
    // further level, so x keeps its value and the entry stays.
    if (!name && top.isEntry) {
        top.dropEntry = true;
        Problem(name, what + "; dropping the entry");
    } else {
        Problem(name, what + "; keeping its default");
    }
}

void JsonReader::Mismatch(const char* name, const std::string& expected, const json& found) {
    Unfit(name, "should be " + expected + " (found " + JsonPreview(found) + ")");
}

// ------------------------------------------------------------------ writing

template <class J>
JsonWriter<J>::JsonWriter(J& out, std::function<J(Object*)> refOut) : refOut_(std::move(refOut)) {
    stack_.push_back(&out);
}

template <class J>
void JsonWriter<J>::Bool(const char* name, bool& v) { Put(name, v); }
template <class J>
void JsonWriter<J>::Integer(const char* name, long long& v) { Put(name, v); }
template <class J>
void JsonWriter<J>::Number(const char* name, double& v) { Put(name, v); }
template <class J>
void JsonWriter<J>::Float(const char* name, float& v) { Put(name, ShortestFloat(v)); }
template <class J>
void JsonWriter<J>::String(const char* name, std::string& v) { Put(name, v); }

template <class J>
void JsonWriter<J>::Floats(const char* name, float* v, int count) {
    J a = J::array();
    for (int i = 0; i < count; ++i) a.push_back(ShortestFloat(v[i]));
    Put(name, std::move(a));
}

template <class J>
void JsonWriter<J>::Rotation(const char* name, Quaternion& q) {
    Vector3 e = q.EulerAngles();
    Put(name, J::array({ShortestFloat(e.x), ShortestFloat(e.y), ShortestFloat(e.z)}));
}

template <class J>
void JsonWriter<J>::ObjectRef(const char* name, Object*& target, bool (*)(Object*), const char*) {
    // With no `refOut`, references are written as null, and reading that back clears the field.
    Put(name, target && refOut_ ? refOut_(target) : J(nullptr));
}

template <class J>
void JsonWriter<J>::AssetRef(const char* name, std::shared_ptr<Asset>& asset, const std::type_info&) {
    if (!asset) {
        Put(name, nullptr);
    } else if (!asset->resourcePath.empty()) {
        Put(name, asset->resourcePath);
    } else {
        Log::Warning(std::string("A resource made in code has no path and is written as null: ") +
                     (name ? name : "[entry]"));
        Put(name, nullptr);
    }
}

template <class J>
bool JsonWriter<J>::BeginStruct(const char* name) {
    // The pushed pointer leads into the parent's storage, which may move when the parent gains a
    // member. It stays good because Put writes only to the top of the stack, which is not the
    // parent again until EndStruct.
    stack_.push_back(&Put(name, J::object()));
    return true;
}
template <class J>
void JsonWriter<J>::EndStruct() { stack_.pop_back(); }
template <class J>
bool JsonWriter<J>::BeginArray(const char* name, size_t&) {
    stack_.push_back(&Put(name, J::array()));
    return true;
}
template <class J>
void JsonWriter<J>::EndArray() { stack_.pop_back(); }

template <class J>
J& JsonWriter<J>::Put(const char* name, J v) {
    J& top = *stack_.back();
    // Without a name the value is appended, so the top must be a list or still null, which
    // push_back turns into a list. A name already present is overwritten.
    if (!name) {
        top.push_back(std::move(v));
        return top.back();
    }
    top[name] = std::move(v);
    return top[name];
}

// The template bodies are in this source file and the header declares these two extern, so another
// `J` needs its own line here to link.
template class JsonWriter<json>;
template class JsonWriter<nlohmann::ordered_json>;

}  // namespace wob
