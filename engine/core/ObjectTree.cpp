/*
 * Builds, copies and writes trees of game objects and their components. Loading turns JSON entries
 * into objects first and queues the component fields, which are read once the whole set exists, so
 * ids resolve forwards as well as backwards; writing numbers the tree first for the same reason.
 * Copying builds the bare structure, then passes the fields of each source component through a
 * tape into its twin, with a table that turns source pointers into their copies. Building and
 * copying run while the engine's lifecycle is held, and the matching release comes last. The
 * copy's table, pair list and tape live in an engine service and are reused.
 */
#include "engine/core/ObjectTree.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cmath>
#include <functional>
#include <limits>
#include <typeinfo>
#include <unordered_map>
#include <variant>

#include "engine/core/Archive.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonArchive.h"
#include "engine/log/Log.h"

namespace wob {

using nlohmann::json;

namespace {

// ------------------------------------------------------------------ copying

// What each object and component of the copied tree became: an open-addressed table sized for
// the whole tree (a level copies thousands of them), in storage kept from copy to copy. At most
// `entries` are added, so it is never more than half full and a search always ends at the entry
// or an empty slot. A slot holds an entry of this copy only when it carries this copy's number,
// so nothing needs emptying between copies.
class CopyMap {
public:
    struct Slot {
        const Object* from = nullptr;
        Object* to = nullptr;
        // 0 marks a slot that was never filled; copies are numbered from 1, so a fresh slot cannot
        // pass for a live one.
        unsigned copy = 0;
    };
    CopyMap(std::vector<Slot>& storage, unsigned& lastCopy, size_t entries) : slots_(storage) {
        // A power of two, so that `& mask_` can stand in for a modulo. With 8 entries it stays 16;
        // with 9 it needs 18 and becomes 32.
        size_t capacity = 16;
        while (capacity < entries * 2) capacity *= 2;
        // The table is wiped in two cases: it is too small, or the counter has wrapped to 0, after
        // which old numbers would come round again and stale slots would look current. When it is
        // too small the increment is skipped, which does no harm because the number restarts at 1.
        if (slots_.size() < capacity || ++lastCopy == 0) {
            slots_.assign(std::max(capacity, slots_.size()), Slot{});
            lastCopy = 1;
        }
        copy_ = lastCopy;
        // The mask follows this copy's capacity, not the storage's size, so a small copy after a
        // large one probes just the front of the table.
        mask_ = capacity - 1;
    }
    CopyMap(const CopyMap&) = delete;
    CopyMap& operator=(const CopyMap&) = delete;

    // Adding a `from` that is already present overwrites its entry, since SlotOf returns the slot
    // that holds it.
    void Add(const Object* from, Object* to) { slots_[SlotOf(from)] = {from, to, copy_}; }
    // The copy of `from`, or null when it is not part of the copied tree.
    Object* Get(const Object* from) const {
        if (!from) return nullptr;
        const Slot& s = slots_[SlotOf(from)];
        // SlotOf may stop at a slot left by an earlier copy, whose `to` belongs to that copy, so
        // the number decides and not the pointer.
        return s.copy == copy_ ? s.to : nullptr;
    }

private:
    // Where `from` is, or the empty slot where it would go.
    size_t SlotOf(const Object* from) const {
        // Object addresses are aligned and often close together, so their low bits say little. A
        // multiplication carries only upwards, which leaves the low bits of the product poorly
        // mixed; the index is therefore taken from bit 20 up.
        auto key = reinterpret_cast<std::uintptr_t>(from);
        key ^= key >> 17;
        key *= 0x9E3779B97F4A7C15ull;
        // Probes slot by slot and wraps at the end: with a mask of 15, slot 15 is followed by slot
        // 0.
        for (size_t i = static_cast<size_t>(key >> 20) & mask_;; i = (i + 1) & mask_)
            if (slots_[i].copy != copy_ || slots_[i].from == from) return i;
    }
    std::vector<Slot>& slots_;
    unsigned copy_ = 0;
    size_t mask_ = 0;
};


// A field handed over whole: a copy of the source's value, taken as its Serialize visits it (a
// source may hand over a value it made for the occasion), moved into the copy's field.
class WholeValue {
public:
    // Keeps a pointer to `ops`, which must therefore outlive the value; the copy itself is
    // constructed in `room_`.
    WholeValue(const WholeOps& ops, const void* field) : ops_(&ops) { ops.copyTo(room_, field); }
    // Lets the tape's vector move its entries when it grows. The moved-from value keeps its
    // `ops_`, because its destructor still has to destroy what is left in its own room.
    WholeValue(WholeValue&& other) noexcept : ops_(other.ops_) { ops_->moveTo(room_, other.room_); }
    WholeValue& operator=(WholeValue&&) = delete;
    ~WholeValue() { ops_->destroy(room_); }
    // Moves the value into `field` when it is of `ops`'s type.
    bool MoveInto(void* field, const WholeOps& ops) {
        // On a type mismatch neither the field nor the stored value is touched, and the caller
        // reports it.
        if (ops_->type != ops.type) return false;
        ops.moveInto(field, room_);
        return true;
    }

private:
    const WholeOps* ops_;
    // Raw storage in which `ops_` constructs, moves and destroys the value. It holds a live object
    // from constructor to destructor, also after MoveInto.
    alignas(std::max_align_t) unsigned char room_[WholeOps::ROOM];
};

using TapeValue = std::variant<bool, long long, double, std::string, std::array<float, 4>, Quaternion, Object*,
                               std::shared_ptr<Asset>, size_t, WholeValue>;

// The working lists of copies, kept by the engine so a level's copy does not ask for (and touch
// fresh pages of) a large table each time. A copy begun while one is under way (none is: nothing
// runs during a copy) would get lists of its own.
struct CopyScratch final : EngineService {
    explicit CopyScratch(Engine&) {}
    std::vector<CopyMap::Slot> slots;
    unsigned lastCopy = 0;  // the number of the last copy that used `slots`
    std::vector<std::pair<Component*, Component*>> pairs;
    std::vector<TapeValue> tape;
    // Set by Copy while it works in these lists; a copy that finds it set uses a local set
    // instead, so it cannot clear a tape or table still being read.
    bool inUse = false;
};

// A copy runs the source's Serialize into a tape and the copy's Serialize out of it: the same
// function on the same type visits the same fields in the same order.
class TapeWriter final : public Archive {
public:
    // Appends to storage it does not own and does not clear, so Copy empties the tape before each
    // component.
    explicit TapeWriter(std::vector<TapeValue>& storage) : tape(storage) {}
    std::vector<TapeValue>& tape;
    bool IsReading() const override { return false; }
    void Bool(const char*, bool& v) override { tape.emplace_back(v); }
    void Integer(const char*, long long& v) override { tape.emplace_back(v); }
    void Number(const char*, double& v) override { tape.emplace_back(v); }
    void String(const char*, std::string& v) override { tape.emplace_back(v); }
    // A tape entry has room for four floats, so `count` must be at most 4; the unused ones stay
    // zero. The reader has to ask for the same count to get the same values.
    void Floats(const char*, float* v, int count) override {
        std::array<float, 4> a{};
        for (int i = 0; i < count; ++i) a[static_cast<size_t>(i)] = v[i];
        tape.emplace_back(a);
    }
    void Rotation(const char*, Quaternion& q) override { tape.emplace_back(q); }
    // Records the source's pointer as it is. Turning it into the copy's pointer is left to the
    // reader, which has the table.
    void ObjectRef(const char*, Object*& target, bool (*)(Object*), const char*) override { tape.emplace_back(target); }
    // Copies the shared pointer, not the asset, so source and copy end up sharing one asset.
    void AssetRef(const char*, std::shared_ptr<Asset>& asset, const std::type_info&) override { tape.emplace_back(asset); }
    // Constructed in place from the ops and the field, because a WholeValue can be made only from
    // those two or by moving another.
    bool WholeField(void* field, const WholeOps& ops) override {
        tape.emplace_back(std::in_place_type<WholeValue>, ops, field);
        return true;
    }
    // Structs and elements leave no mark on the tape; the order of the values alone carries the
    // structure.
    bool BeginStruct(const char*) override { return true; }
    void EndStruct() override {}
    // The size goes on the tape ahead of the elements, so the reading side knows how many to
    // visit. An array of the numbers 5 and 7 becomes the entries 2, 5, 7.
    bool BeginArray(const char*, size_t& size) override {
        tape.emplace_back(size);
        return true;
    }
    void BeginElement(size_t) override {}
    void EndElement() override {}
    void EndArray() override {}
};

// Replays one component's tape from its start. Each read checks that the next entry has the type
// asked for, which catches a Serialize whose reading and writing paths differ, as long as the
// types differ at that point.
class TapeReader final : public Archive {
public:
    // Reads each value once, so strings and assets are moved off the tape (it is cleared next).
    TapeReader(std::vector<TapeValue>& tape, const CopyMap& remap) : tape_(tape), remap_(remap) {}
    bool IsReading() const override { return true; }
    void Bool(const char*, bool& v) override { v = Next<bool>(); }
    void Integer(const char*, long long& v) override { v = Next<long long>(); }
    void Number(const char*, double& v) override { v = Next<double>(); }
    void String(const char*, std::string& v) override { v = Next<std::string>(); }
    void Floats(const char*, float* v, int count) override {
        auto a = Next<std::array<float, 4>>();
        for (int i = 0; i < count; ++i) v[i] = a[static_cast<size_t>(i)];
    }
    void Rotation(const char*, Quaternion& q) override { q = Next<Quaternion>(); }
    // A target inside the copied tree becomes its copy. One outside the tree, or null, is not in
    // the table and is kept as it is.
    void ObjectRef(const char*, Object*& target, bool (*)(Object*), const char*) override {
        Object* o = Next<Object*>();
        Object* copy = remap_.Get(o);
        target = copy ? copy : o;
    }
    void AssetRef(const char*, std::shared_ptr<Asset>& asset, const std::type_info&) override {
        asset = Next<std::shared_ptr<Asset>>();
    }
    // Answers true even after a mismatch, as the writer does, so that a Serialize sees the same
    // answer on both sides; the field then keeps the value it had.
    bool WholeField(void* field, const WholeOps& ops) override {
        auto* whole = pos_ < tape_.size() ? std::get_if<WholeValue>(&tape_[pos_]) : nullptr;
        if (whole && whole->MoveInto(field, ops)) ++pos_;
        else Broken();
        return true;
    }
    bool BeginStruct(const char*) override { return true; }
    void EndStruct() override {}
    bool BeginArray(const char*, size_t& size) override {
        size = Next<size_t>();
        return true;
    }
    void BeginElement(size_t) override {}
    void EndElement() override {}
    void EndArray() override {}

private:
    template <class T>
    T Next() {
        // On a mismatch the position does not advance and the field gets an empty value: false, 0,
        // a null pointer, or size 0 for an array. Later reads that ask for the type of the entry
        // waiting here pick it up, so fields after the first mismatch cannot be relied on.
        if (pos_ >= tape_.size() || !std::holds_alternative<T>(tape_[pos_])) {
            Broken();
            return T{};
        }
        return std::move(std::get<T>(tape_[pos_++]));
    }
    // Logs once per reader, and so once per component, since one missed step usually makes the
    // following reads fail too.
    void Broken() {
        if (!broken_) Log::Error("A component copy went out of step: its Serialize visits fields conditionally");
        broken_ = true;
    }
    std::vector<TapeValue>& tape_;
    const CopyMap& remap_;
    size_t pos_ = 0;
    bool broken_ = false;
};

}  // namespace

// Builds trees with the lifecycle held; a friend of GameObject and Component.
struct TreeBuilder {
    // Needed after Build, which sets `activeSelf_` directly and leaves the hierarchy value alone.
    // Below an inactive parent everything becomes inactive in the hierarchy, while each object
    // keeps its own `activeSelf_`.
    static void Recompute(GameObject& go, bool parentActive) {
        go.activeInHierarchy_ = parentActive && go.activeSelf_;
        for (Transform* c : go.transform().Children()) Recompute(c->gameObject(), go.activeInHierarchy_);
    }

    // Objects and components (the transform included) of a tree.
    static size_t CountEntries(const GameObject& go) {
        // `components_` includes the transform, so an object with two further components counts 1
        // + 3 = 4, exactly what CopyStructure adds to the table for it. Destroyed components and
        // children are counted but not copied, so the result is an upper bound, which is what the
        // table needs.
        size_t n = 1 + go.components_.size();
        for (const Transform* child : go.transform().Children()) n += CountEntries(child->gameObject());
        return n;
    }

    // Makes the objects and empty components depth first, filling `remap` and `pairs` on the way.
    // No component field is copied here: a field may refer to an object further on in the tree,
    // whose copy does not exist yet. The lifecycle must be held by the caller.
    static GameObject* CopyStructure(Engine& e, const GameObject& src, Transform* parent, CopyMap& remap,
                                     std::vector<std::pair<Component*, Component*>>& pairs) {
        GameObject* dst = e.NewGameObject(src.Name(), parent, src.components_.size());
        dst->layer_ = src.layer_;
        if (dst->tag_ != src.tag_) dst->tag_ = src.tag_;
        if (!src.templateSource_.empty()) dst->templateSource_ = src.templateSource_;
        dst->activeSelf_ = src.activeSelf_;
        // Built top-down, so the parent's place in the hierarchy is already final.
        dst->activeInHierarchy_ = (parent ? parent->gameObject().activeInHierarchy_ : true) && dst->activeSelf_;
        const Transform& st = src.transform();
        Transform& dt = dst->transform();
        dt.localPosition_ = st.localPosition_;
        dt.localRotation_ = st.localRotation_;
        dt.localScale_ = st.localScale_;
        // The local values were written straight into the fields, so the transform has to be
        // marked dirty by hand.
        dt.dirty_ = true;
        dt.children_.reserve(st.children_.size());
        remap.Add(&src, dst);
        remap.Add(&st, &dt);
        for (const auto& c : src.components_) {
            // The transform came with the new object and was handled above. Leaving out destroyed
            // components shifts the ones behind them forward, which detail::CopyOfComponentIn has
            // to allow for.
            if (c.get() == src.transform_ || c->IsDestroyed()) continue;
            std::unique_ptr<Component> copy = c->NewOfSameType();
            // `enabled_` is kept outside the serialized fields, so the tape would not bring it
            // across.
            copy->enabled_ = c->enabled_;
            // What AddComponent does while the lifecycle is held (as it is for the whole copy).
            Component* raw = copy.get();
            // The owner is set before Copy runs Serialize on the new component, so that it already
            // belongs to its object by then.
            raw->gameObject_ = dst;
            dst->components_.push_back(std::move(copy));
            ++dst->componentsVersion_;
            remap.Add(c.get(), raw);
            pairs.emplace_back(c.get(), raw);
        }
        // A destroyed child is left out with its whole subtree, so references into that subtree
        // are not remapped and keep their original targets.
        for (Transform* child : st.children_)
            if (!child->gameObject().IsDestroyed()) CopyStructure(e, child->gameObject(), &dt, remap, pairs);
        return dst;
    }

    // Copies the tree under `parent` and returns the new root. Holds nest: if the caller already
    // holds the lifecycle, as the placing Instantiate does, the release at the end does not wake
    // the copy yet.
    static GameObject* Copy(const GameObject& original, Transform* parent) {
        Engine& e = Engine::Current();
        e.HoldLifecycle();
        CopyScratch& kept = e.Service<CopyScratch>();
        // Made every time but normally unused; its lists are empty, so it costs little unless the
        // kept set is busy.
        CopyScratch own(e);
        CopyScratch& scratch = kept.inUse ? own : kept;
        scratch.inUse = true;
        GameObject* root = nullptr;
        {
            // Sized for the tree up front: a level copies thousands of objects and components.
            const size_t entries = CountEntries(original);
            CopyMap remap(scratch.slots, scratch.lastCopy, entries);
            std::vector<std::pair<Component*, Component*>>& pairs = scratch.pairs;
            pairs.clear();
            // Reserved for the upper bound from CountEntries, so the list does not grow while the
            // tree is copied.
            pairs.reserve(entries);
            root = CopyStructure(e, original, parent, remap, pairs);
            // A copy of a template itself is placed from that template as much as an entry is.
            if (root->templateSource_.empty())
                if (auto& pathOf = AssetHooks::Get().templatePath; pathOf) root->templateSource_ = pathOf(&original);
            TapeWriter w(scratch.tape);  // one tape for every component, its storage kept
            // One component at a time: its source fills the tape and its copy reads it back at
            // once. The structure is complete by now, so references to objects later in the tree
            // find their copies.
            for (auto& [src, dst] : pairs) {
                // A reader starts at entry 0, so anything left from the previous component would
                // be read as this one's first fields.
                w.tape.clear();
                src->Serialize(w);
                TapeReader r(w.tape, remap);
                dst->Serialize(r);
            }
            w.tape.clear();  // holds no asset past the copy
            pairs.clear();
        }
        // Done with the lists before anything wakes: an Awake may make a copy of its own.
        scratch.inUse = false;
        e.ReleaseLifecycle(root);
        return root;
    }

    // A component whose fields are still to be read. `fields` points into the caller's JSON, which
    // must stay alive and unchanged until BuildRoots has gone through the list.
    struct Pending {
        Component* component;
        const json* fields;
    };

    // Builds one entry and its children, with the lifecycle held by the caller. Component fields
    // are only queued in `pending`, and ids collected in `ids`, for BuildRoots to use. Returns
    // null when the entry is skipped, and its children are then skipped with it.
    static GameObject* Build(const json& entry, Transform* parent, const std::string& context,
                             std::unordered_map<long long, Object*>& ids, std::vector<Pending>& pending) {
        if (!entry.is_object()) {
            Log::Warning(context + ": an object entry is not a JSON object; skipped");
            return nullptr;
        }
        // A value that is missing or not a string gives the fallback.
        auto str = [&](const char* key, const std::string& fallback) {
            auto it = entry.find(key);
            return (it != entry.end() && it->is_string()) ? it->get<std::string>() : fallback;
        };
        GameObject* go = nullptr;
        if (auto t = entry.find("template"); t != entry.end()) {
            std::string path = t->is_string() ? t->get<std::string>() : "";
            auto& load = AssetHooks::Get().loadTemplate;
            GameObject* tmpl = load && !path.empty() ? load(path) : nullptr;
            if (!tmpl) {
                Log::Warning(context + ": template '" + path + "' could not be loaded; its entry is skipped");
                return nullptr;
            }
            // The fields and inner references of the template are already in place after this; the
            // entry's own values are applied on top. A template entry goes on through the rest of
            // the function too, so it can also add components and children.
            go = Copy(*tmpl, parent);
            // Without a name of its own the entry takes the template's, with no "(Clone)" added.
            go->SetName(str("name", tmpl->Name()));
            go->templateSource_ = path;
            if (auto ov = entry.find("override"); ov != entry.end() && ov->is_array()) {
                for (const json& fields : *ov) {
                    // The search covers the root's components in order and stops at the first
                    // match, so with two components of one type the second cannot be overridden.
                    // An entry without a type matches nothing and is reported.
                    const std::string type = fields.is_object() ? fields.value("type", "") : "";
                    Component* target = nullptr;
                    for (const auto& c : go->components_)
                        if (c.get() != go->transform_ && type == c->TypeName()) {
                            target = c.get();
                            break;
                        }
                    if (target)
                        pending.push_back({target, &fields});
                    else
                        Log::Warning(context + ": template '" + path + "' has no component '" + type +
                                     "' to override; that override is skipped");
                }
            }
        } else {
            go = GameObject::Create(str("name", "GameObject"), parent);
        }
        // If two entries share an id, the one built later wins, also for references from entries
        // before it, since references are resolved after building.
        if (auto it = entry.find("id"); it != entry.end() && it->is_number_integer()) ids[it->get<long long>()] = go;
        if (auto it = entry.find("layer"); it != entry.end() && it->is_number_integer()) {
            // Checked at full width before narrowing to int: 4294967301 would otherwise typically
            // turn into layer 5.
            const bool fits = it->is_number_unsigned() ? it->get<unsigned long long>() <= 31
                                                       : it->get<long long>() >= 0 && it->get<long long>() <= 31;
            if (fits) go->SetLayer(it->get<int>());
            else Log::Warning(context + ": layer of " + go->Name() + " is " + it->dump() + ", not 0 to 31; ignored");
        }
        if (auto it = entry.find("tag"); it != entry.end() && it->is_string()) go->tag_ = it->get<std::string>();
        // Sets just the object's own flag; BuildRoots works out the hierarchy values once all
        // roots stand.
        if (auto it = entry.find("active"); it != entry.end() && it->is_boolean()) go->activeSelf_ = it->get<bool>();

        Transform& tr = go->transform();
        // Position, rotation and scale hold no references, so this reader gets no id lookup.
        JsonReader basics(entry, context, nullptr);
        basics.typeName = go->Name();
        // Starts from the current values, so a key missing from the entry keeps what the template
        // or the new object had.
        Vector3 p = tr.localPosition_, s = tr.localScale_;
        Quaternion q = tr.localRotation_;
        basics.Field("position", p);
        basics.Field("rotation", q);
        basics.Field("scale", s);
        tr.localPosition_ = p;
        tr.localRotation_ = q;
        tr.localScale_ = s;
        tr.dirty_ = true;

        if (auto comps = entry.find("components"); comps != entry.end()) {
            if (!comps->is_array()) {
                Log::Warning(context + ": \"components\" of " + go->Name() + " is not a list; ignored");
            } else {
                for (const json& ce : *comps) {
                    std::string type =
                        ce.is_object() && ce.contains("type") && ce["type"].is_string() ? ce["type"].get<std::string>() : "";
                    // Skipped without a message: the object already has its transform, whose
                    // values come from the entry's own position, rotation and scale.
                    if (type == "Transform") continue;
                    std::unique_ptr<Component> c = type.empty() ? nullptr : TypeRegistry::Create(type);
                    if (!c) {
                        Log::Warning(context + ": unknown component type '" + type + "' on " + go->Name() + "; skipped");
                        continue;
                    }
                    if (auto en = ce.find("enabled"); en != ce.end() && en->is_boolean()) c->enabled_ = en->get<bool>();
                    // The object takes ownership; `raw` stays usable for the id table and the
                    // pending list.
                    Component* raw = go->AddComponent(std::move(c));
                    if (auto it = ce.find("id"); it != ce.end() && it->is_number_integer()) ids[it->get<long long>()] = raw;
                    pending.push_back({raw, &ce});
                }
            }
        }
        // The result of each child is dropped, because a skipped child has been logged and its
        // siblings are still built.
        if (auto kids = entry.find("children"); kids != entry.end()) {
            if (!kids->is_array())
                Log::Warning(context + ": \"children\" of " + go->Name() + " is not a list; ignored");
            else
                for (const json& child : *kids) Build(child, &tr, context, ids, pending);
        }
        return go;
    }

    // A single root goes through BuildRoots as a list of one. The result is also null when the
    // root names a template that cannot be loaded.
    static GameObject* Load(const json& root, const TreeLoadOptions& options) {
        if (!root.is_object()) {
            Log::Error(options.context + ": the root is not a JSON object");
            return nullptr;
        }
        std::vector<GameObject*> roots = BuildRoots({&root}, options);
        return roots.empty() ? nullptr : roots.front();
    }

    // Skipped entries leave no gap in the result, so its positions need not match those of the
    // list.
    static std::vector<GameObject*> LoadList(const json& entries, const TreeLoadOptions& options) {
        if (!entries.is_array()) {
            Log::Error(options.context + ": the object list is not a JSON list");
            return {};
        }
        std::vector<const json*> list;
        for (const json& entry : entries) list.push_back(&entry);
        return BuildRoots(list, options);
    }

    // Builds every root first and reads all fields after, so references between the roots of
    // one file resolve; then runs the lifecycle root by root.
    static std::vector<GameObject*> BuildRoots(const std::vector<const json*>& entries, const TreeLoadOptions& options) {
        std::vector<GameObject*> roots;
        Engine& e = Engine::Current();
        e.HoldLifecycle();
        if (options.asTemplate) e.SetCreatingTemplates(true);
        std::unordered_map<long long, Object*> ids;
        std::vector<Pending> pending;
        for (const json* entry : entries)
            if (GameObject* go = Build(*entry, options.parent, options.context, ids, pending)) roots.push_back(go);
        // An id that no built entry carries resolves to null.
        auto resolve = [&ids](long long id) -> Object* {
            auto it = ids.find(id);
            return it == ids.end() ? nullptr : it->second;
        };
        // Runs in building order. A template's overrides are read here over the fields already
        // copied from it.
        for (const Pending& p : pending) {
            JsonReader r(*p.fields, options.context, resolve);
            r.typeName = p.component->TypeName();
            Engine::Guarded(p.component, "Serialize", [&] { p.component->Serialize(r); });
        }
        if (options.asTemplate) e.SetCreatingTemplates(false);
        // Done before the lifecycle is released, so Awake and OnEnable find the final active
        // state. Without a parent the roots count as standing under something active.
        const bool parentActive = options.parent ? options.parent->gameObject().ActiveInHierarchy() : true;
        for (GameObject* go : roots) Recompute(*go, parentActive);
        // The first release ends the hold; each later root is held and released again, so an
        // Awake that destroys a later root leaves its reference empty, never dangling.
        std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
        // The hold from the start must be released even when no root was built. With three roots
        // there are three holds and three releases.
        if (refs.empty()) e.ReleaseLifecycle(nullptr);
        for (size_t i = 0; i < refs.size(); ++i) {
            if (i > 0) e.HoldLifecycle();
            e.ReleaseLifecycle(refs[i].Get());
        }
        return roots;
    }

    // Numbers an object, then its components, then its children. The right side of an assignment
    // is evaluated first, so the size is taken before the key is inserted: a root with two
    // components gets 1, the components 2 and 3, and its first child 4. Transforms get no number;
    // a reference to one is written as its object's id.
    static void AssignIds(const GameObject& go, std::unordered_map<const Object*, long long>& ids) {
        ids[&go] = static_cast<long long>(ids.size()) + 1;
        for (const auto& c : go.components_)
            if (c.get() != go.transform_) ids[c.get()] = static_cast<long long>(ids.size()) + 1;
        for (Transform* child : go.transform().Children()) AssignIds(child->gameObject(), ids);
    }

    // Writes one object and, unless it goes out as a template reference, everything below it.
    // `ids` must come from AssignIds on the same tree, because `at` throws for an object it does
    // not hold.
    static json WriteObject(const GameObject& go, const std::unordered_map<const Object*, long long>& ids,
                            const std::function<json(Object*)>& refOut, const TreeWriteOptions& options,
                            bool isRoot) {
        json j = json::object();
        std::optional<json> overrides;
        // The root is never written as a reference, even if it was placed from a template:
        // otherwise its own contents would be missing from the result.
        if (!isRoot && !go.templateSource_.empty() && options.asReference) overrides = options.asReference(go);
        if (overrides) {
            // The reference and the overrides a template entry takes; the rest comes from the file.
            const Transform& t = go.transform();
            const Vector3 e = t.localRotation_.EulerAngles();
            j["template"] = go.templateSource_;
            j["name"] = go.name_;
            if (!go.activeSelf_) j["active"] = false;
            j["position"] = {t.localPosition_.x, t.localPosition_.y, t.localPosition_.z};
            j["rotation"] = {e.x, e.y, e.z};
            j["scale"] = {t.localScale_.x, t.localScale_.y, t.localScale_.z};
            // An empty answer still writes the reference, just without an "override" key.
            if (overrides->is_array() && !overrides->empty()) j["override"] = std::move(*overrides);
            return j;
        }
        j["name"] = go.name_;
        j["id"] = ids.at(&go);
        // Layer, tag and active state are written only when they differ from the defaults; Build
        // leaves them alone when the key is absent.
        if (go.layer_ != 0) j["layer"] = go.layer_;
        if (go.tag_ != "Untagged") j["tag"] = go.tag_;
        if (!go.activeSelf_) j["active"] = false;
        const Transform& t = go.transform();
        Vector3 e = t.localRotation_.EulerAngles();
        j["position"] = {t.localPosition_.x, t.localPosition_.y, t.localPosition_.z};
        j["rotation"] = {e.x, e.y, e.z};
        j["scale"] = {t.localScale_.x, t.localScale_.y, t.localScale_.z};
        json comps = json::array();
        for (const auto& c : go.components_) {
            if (c.get() == go.transform_) continue;
            json cj = json::object();
            cj["type"] = c->TypeName();
            cj["id"] = ids.at(c.get());
            if (!c->enabled_) cj["enabled"] = false;
            // The fields go into the same JSON object as "type", "id" and "enabled", so a
            // component must not use those names for fields of its own. The writer works on `cj`,
            // which is why `cj` is moved only after Serialize.
            JsonWriter<json> w(cj, refOut);
            c->Serialize(w);
            comps.push_back(std::move(cj));
        }
        if (!comps.empty()) j["components"] = std::move(comps);
        json kids = json::array();
        for (Transform* child : t.Children())
            kids.push_back(WriteObject(child->gameObject(), ids, refOut, options, false));
        if (!kids.empty()) j["children"] = std::move(kids);
        return j;
    }
};

namespace {
// The returned function keeps a reference to `ids`, so the map must outlive it. Targets in the
// tree become numbers; a template outside it becomes its path as a string, which is how a reader
// can tell the two apart.
std::function<json(Object*)> RefWriterFor(const std::unordered_map<const Object*, long long>& ids) {
    return [&ids](Object* o) -> json {
        if (auto it = ids.find(o); it != ids.end()) return it->second;
        if (auto* t = dynamic_cast<Transform*>(o))
            if (auto it = ids.find(&t->gameObject()); it != ids.end()) return it->second;
        // Reached only for targets that have no id in the tree. An object that is no template
        // yields an empty path and falls through to the warning.
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            auto& pathOf = AssetHooks::Get().templatePath;
            std::string path = pathOf ? pathOf(go) : "";
            if (!path.empty()) return path;
        }
        Log::Warning("A reference to an object outside the written tree is written as null");
        return nullptr;
    };
}
}  // namespace

GameObject* ObjectTree::Load(const json& root, const TreeLoadOptions& options) { return TreeBuilder::Load(root, options); }
std::vector<GameObject*> ObjectTree::LoadList(const json& entries, const TreeLoadOptions& options) {
    return TreeBuilder::LoadList(entries, options);
}

// Two passes: all ids are given out before anything is written, so an object can refer to one that
// comes later in the tree.
json ObjectTree::Write(const GameObject& root, const TreeWriteOptions& options) {
    std::unordered_map<const Object*, long long> ids;
    TreeBuilder::AssignIds(root, ids);
    return TreeBuilder::WriteObject(root, ids, RefWriterFor(ids), options, true);
}

json ObjectTree::WriteFields(Component& c) {
    json out = json::object();
    std::unordered_map<const Object*, long long> ids;
    // Numbers the component's object and what lies below it, so references within that subtree
    // have an id to be written as.
    TreeBuilder::AssignIds(c.gameObject(), ids);
    JsonWriter<json> w(out, RefWriterFor(ids));
    c.Serialize(w);
    return out;
}

// The fields stand alone with no entries around them, so there is no id lookup to hand to the
// reader.
void ObjectTree::ReadFields(Component& c, const json& fields, const std::string& context) {
    JsonReader r(fields, context, nullptr);
    r.typeName = c.TypeName();
    c.Serialize(r);
}

void ObjectTree::ReadFields(const std::function<void(Archive&)>& serialize, const json& fields,
                            const std::string& context, const std::string& typeName) {
    JsonReader r(fields, context, nullptr);
    r.typeName = typeName;
    serialize(r);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    GameObject* copy = TreeBuilder::Copy(original, parent);
    copy->SetName(original.Name() + " (Clone)");
    return copy;
}

// The hold taken here encloses the one inside Copy, so the name, position and rotation are all set
// before the release below wakes the copy.
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    // Placed before its Awake runs, so the copy wakes up where it stands.
    Engine& e = Engine::Current();
    e.HoldLifecycle();
    GameObject* copy = TreeBuilder::Copy(original, parent);
    copy->SetName(original.Name() + " (Clone)");
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
    e.ReleaseLifecycle(copy);
    return copy;
}

// Finds the twin by position, relying on CopyStructure keeping the component order and leaving out
// destroyed ones. `copyRoot` must be the copy of the component's own object, not of a parent.
Component* detail::CopyOfComponentIn(const Component& component, GameObject& copyRoot) {
    const auto& originals = component.gameObject().Components();
    const auto& copies = copyRoot.Components();
    size_t skipped = 0;
    for (size_t i = 0; i < originals.size(); ++i) {
        if (originals[i]->IsDestroyed()) {
            ++skipped;
            continue;
        }
        // With originals T, A (destroyed), B, the search for B stops at i = 2 with one skipped and
        // takes copy 1. The bound check gives null if the copy's list has become shorter.
        if (originals[i].get() == &component) return i - skipped < copies.size() ? copies[i - skipped].get() : nullptr;
    }
    return nullptr;
}

}  // namespace wob
