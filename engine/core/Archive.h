#pragma once
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace wob {

class Archive;

// How a field handed over whole (`Archive::WholeField`) is copied, moved and let go, for a type
// small enough to be kept in `ROOM` bytes.
struct WholeOps {
    static constexpr size_t ROOM = 40;
    const std::type_info& type;
    void (*copyTo)(void* room, const void* field);
    void (*moveInto)(void* field, void* room);
    void (*moveTo)(void* room, void* from);
    void (*destroy)(void* room);
};
template <class T>
inline constexpr WholeOps WHOLE_OPS{
    typeid(T),
    [](void* room, const void* field) { new (room) T(*static_cast<const T*>(field)); },
    [](void* field, void* room) { *static_cast<T*>(field) = std::move(*static_cast<T*>(room)); },
    [](void* room, void* from) { new (room) T(std::move(*static_cast<T*>(from))); },
    [](void* room) { static_cast<T*>(room)->~T(); },
};

template <class T>
concept SerializableStruct = requires(T& t, Archive& a) { t.Serialize(a); } && !std::is_base_of_v<Object, T>;

// One description of a type's fields, read by three jobs: loading content (JSON), writing
// content back (JSON), and copying live objects. A component names each field once:
//   void Serialize(Archive& ar) override { ar.Field("speed", speed); ar.Field("target", target); }
// Fields missing from a file keep the value the constructor gave them.
class Archive {
public:
    virtual ~Archive() = default;
    virtual bool IsReading() const = 0;

    template <class T>
    void Field(const char* name, T& value);

    // The hooks each archive kind implements. `name` is null for an element of an array.
    virtual void Bool(const char* name, bool& v) = 0;
    virtual void Integer(const char* name, long long& v) = 0;
    virtual void Number(const char* name, double& v) = 0;
    // A float field; by default a number that must round to a finite float. Writers of text
    // give it its shortest form.
    virtual void Float(const char* name, float& v);
    virtual void String(const char* name, std::string& v) = 0;
    virtual void Floats(const char* name, float* v, int count) = 0;
    // Quaternions may be written as Euler angles in content files.
    virtual void Rotation(const char* name, Quaternion& q) = 0;
    // `accepts` says whether a resolved object fits the field's type.
    virtual void ObjectRef(const char* name, Object*& target, bool (*accepts)(Object*), const char* typeName) = 0;
    virtual void AssetRef(const char* name, std::shared_ptr<Asset>& asset, const std::type_info& type) = 0;
    // Returns false when reading and the member is absent (or not an object).
    virtual bool BeginStruct(const char* name) = 0;
    virtual void EndStruct() = 0;
    // Reading: returns false when absent; `size` receives the count. Writing: `size` is given.
    virtual bool BeginArray(const char* name, size_t& size) = 0;
    virtual void BeginElement(size_t index) = 0;
    // Reading, before EndElement: false when the entry just read was of the wrong kind for
    // the list, which then goes on without it.
    virtual bool KeepElement() { return true; }
    virtual void EndElement() = 0;
    virtual void EndArray() = 0;
    // A copy's archives may hand a field over whole, through the field type's own copy and
    // move (`ops`), instead of value by value: for fields that come through a copy unchanged
    // either way (assets and lists of assets or whole numbers), that is one copy instead of a
    // value on the tape per entry. Other archives answer false and go value by value.
    virtual bool WholeField(void* field, const WholeOps& ops) {
        (void)field, (void)ops;
        return false;
    }
    // Reading: the whole number read for `name` does not fit its field; the field keeps its value.
    virtual void OutOfRange(const char* name, long long v) { (void)name, (void)v; }
    // Reading: the number read for `name` is beyond what its (float) field holds.
    virtual void OutOfRange(const char* name, double v) { (void)name, (void)v; }

    // Doubles below this in size round to a finite float (FLT_MAX itself written in its
    // shortest form, 3.4028235e+38, reads as a double a little above FLT_MAX).
    static constexpr double FLOAT_LIMIT = 0x1.ffffffp+127;

private:
    template <class T>
    static bool Fits(long long v) {
        using Limits = std::numeric_limits<T>;
        if constexpr (std::is_unsigned_v<T>)
            return v >= 0 && static_cast<unsigned long long>(v) <= static_cast<unsigned long long>(Limits::max());
        else
            return v >= static_cast<long long>(Limits::min()) && v <= static_cast<long long>(Limits::max());
    }
    template <class T>
    static bool Accepts(Object* o) { return dynamic_cast<T*>(o) != nullptr; }
    template <class T>
    bool Whole(T& value);
};

// One key of a curve in content form: { "time": 0, "value": 1, "inTangent": 0, "outTangent": 0 }
// (missing members keep 0). Curves are written as an array of these.
struct ArchivedKeyframe {
    Keyframe key;
    void Serialize(Archive& ar);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// List entries a copy hands over with their list (see `Archive::WholeField`): values that the
// field-by-field copy passes on unchanged. Floats are not among them: that copy turns a value
// that is not a finite float into the default.
template <class T>
constexpr bool COPIED_WHOLE_IN_LISTS = std::is_integral_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                                       std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                                       std::is_same_v<T, Color> || IsSharedPtr<T>::value;

template <class T>
bool Archive::Whole(T& value) {
    static_assert(sizeof(T) <= WholeOps::ROOM && alignof(T) <= alignof(std::max_align_t));
    return WholeField(&value, WHOLE_OPS<T>);
}

template <class T>
void Archive::Field(const char* name, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        Bool(name, value);
    } else if constexpr (std::is_enum_v<T>) {
        long long v = static_cast<long long>(value);
        Integer(name, v);
        if (Fits<std::underlying_type_t<T>>(v)) value = static_cast<T>(v);
        else OutOfRange(name, v);
    } else if constexpr (std::is_integral_v<T>) {
        long long v = static_cast<long long>(value);
        Integer(name, v);
        if (Fits<T>(v)) value = static_cast<T>(v);
        else OutOfRange(name, v);
    } else if constexpr (std::is_same_v<T, float>) {
        Float(name, value);
    } else if constexpr (std::is_floating_point_v<T>) {
        double v = static_cast<double>(value);
        Number(name, v);
        if (std::fabs(v) <= static_cast<double>(std::numeric_limits<T>::max())) value = static_cast<T>(v);
        else OutOfRange(name, v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        String(name, value);
    } else if constexpr (std::is_same_v<T, Vector2>) {
        Floats(name, &value.x, 2);
    } else if constexpr (std::is_same_v<T, Vector3>) {
        Floats(name, &value.x, 3);
    } else if constexpr (std::is_same_v<T, Color>) {
        Floats(name, &value.r, 4);
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        Rotation(name, value);
    } else if constexpr (std::is_same_v<T, AnimationCurve>) {
        // Absent in a file: the curve keeps the default its owner gave it.
        size_t size = value.Keys().size();
        if (!BeginArray(name, size)) return;
        const std::vector<Keyframe> written = IsReading() ? std::vector<Keyframe>() : value.Keys();
        std::vector<Keyframe> keys;
        for (size_t i = 0; i < size; ++i) {
            BeginElement(i);
            ArchivedKeyframe k{IsReading() ? Keyframe{} : written[i]};
            Field(nullptr, k);
            if (KeepElement()) keys.push_back(k.key);
            EndElement();
        }
        EndArray();
        if (IsReading()) value.SetKeys(std::move(keys));
    } else if constexpr (IsRef<T>::value) {
        using Target = std::remove_pointer_t<decltype(value.Get())>;
        Object* o = value.Get();
        ObjectRef(name, o, &Archive::Accepts<Target>, typeid(Target).name());
        if (IsReading()) value = Ref<Target>(dynamic_cast<Target*>(o));
    } else if constexpr (IsSharedPtr<T>::value) {
        using Target = typename T::element_type;
        static_assert(std::is_base_of_v<Asset, Target>, "shared pointers in fields must point at assets");
        if (Whole(value)) return;
        std::shared_ptr<Asset> a = value;
        AssetRef(name, a, typeid(Target));
        // Most assets read back are of exactly the field's type: that needs no cast through the
        // class graph.
        if (IsReading()) {
            const Asset* read = a.get();
            value = read && typeid(*read) == typeid(Target) ? std::static_pointer_cast<Target>(std::move(a))
                                                             : std::dynamic_pointer_cast<Target>(std::move(a));
        }
    } else if constexpr (IsVector<T>::value) {
        if constexpr (COPIED_WHOLE_IN_LISTS<typename T::value_type>)
            if (Whole(value)) return;
        size_t size = value.size();
        if (!BeginArray(name, size)) return;
        if (IsReading()) {
            T read;
            read.reserve(size);
            for (size_t i = 0; i < size; ++i) {
                typename T::value_type entry{};
                BeginElement(i);
                Field(nullptr, entry);
                if (KeepElement()) read.push_back(std::move(entry));
                EndElement();
            }
            value = std::move(read);
        } else {
            for (size_t i = 0; i < size; ++i) {
                BeginElement(i);
                if constexpr (std::is_same_v<T, std::vector<bool>>) {
                    bool b = value[i];
                    Field(nullptr, b);
                } else {
                    Field(nullptr, value[i]);
                }
                EndElement();
            }
        }
        EndArray();
    } else if constexpr (SerializableStruct<T>) {
        if (!BeginStruct(name)) return;
        value.Serialize(*this);
        EndStruct();
    } else {
        static_assert(sizeof(T) == 0, "Archive::Field: unsupported field type");
    }
}

inline void Archive::Float(const char* name, float& value) {
    double v = static_cast<double>(value);
    Number(name, v);
    if (std::fabs(v) < FLOAT_LIMIT) value = static_cast<float>(v);
    else OutOfRange(name, v);
}

inline void ArchivedKeyframe::Serialize(Archive& ar) {
    ar.Field("time", key.time);
    ar.Field("value", key.value);
    ar.Field("inTangent", key.inTangent);
    ar.Field("outTangent", key.outTangent);
}

}  // namespace wob
