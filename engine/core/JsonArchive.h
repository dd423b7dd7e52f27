#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Archive.h"

namespace wob {

// The archive that reads fields from their JSON form (content files and saved records).
// Members are found by name; one absent keeps the field's value, one of the wrong kind or out
// of the field's range keeps it too with a note naming the field, and a list entry of the
// wrong kind is dropped with a note, so the rest of the list keeps its order.
class JsonReader final : public Archive {
public:
    // `resolve` turns an object id of the file into the object built for it.
    JsonReader(const nlohmann::json& fields, std::string context, std::function<Object*(long long)> resolve = nullptr);
    bool IsReading() const override { return true; }

    // Named in notes before the field ("Rigidbody.mass"); empty for none.
    std::string typeName;
    // Content is hand-written and read leniently (1 for true, 2.7 cut to 2). Saved records
    // are written by the game alone, so there a member must be of its field's kind exactly.
    bool exactKinds = false;
    // Where notes go: the log (a warning naming the context), or, when set, this list.
    std::vector<std::string>* problems = nullptr;

    void Bool(const char* name, bool& v) override;
    void Integer(const char* name, long long& v) override;
    void Number(const char* name, double& v) override;
    void String(const char* name, std::string& v) override;
    void Floats(const char* name, float* v, int count) override;
    void Rotation(const char* name, Quaternion& q) override;
    void ObjectRef(const char* name, Object*& target, bool (*accepts)(Object*), const char* typeName) override;
    void AssetRef(const char* name, std::shared_ptr<Asset>& asset, const std::type_info& type) override;
    bool BeginStruct(const char* name) override;
    void EndStruct() override;
    bool BeginArray(const char* name, size_t& size) override;
    void BeginElement(size_t index) override;
    bool KeepElement() override;
    void EndElement() override;
    void EndArray() override;
    void OutOfRange(const char* name, long long v) override;
    void OutOfRange(const char* name, double v) override;

private:
    // One step down from the fields: a member (`name`) or a list entry (`index`).
    struct Level {
        const nlohmann::json* value;
        const char* name;
        size_t index;
        bool isEntry;
        bool dropEntry;
    };
    const nlohmann::json* Get(const char* name) const;
    std::string Label(const char* name) const;
    void Problem(const char* name, const std::string& what);
    void Mismatch(const char* name, const std::string& expected, const nlohmann::json& found);
    void Unfit(const char* name, const std::string& what);

    std::string context_;
    std::function<Object*(long long)> resolve_;
    std::vector<Level> stack_;
};

// The archive that writes fields in their JSON form, members in the order they are visited
// (when `J` keeps order: `nlohmann::ordered_json`) and floats in their shortest form that
// reads back as the same float (0.3, not 0.30000001192092896).
template <class J>
class JsonWriter final : public Archive {
public:
    // `refOut` gives the JSON form of a reference to an object (its id, or a template path).
    JsonWriter(J& out, std::function<J(Object*)> refOut = nullptr);
    bool IsReading() const override { return false; }

    void Bool(const char* name, bool& v) override;
    void Integer(const char* name, long long& v) override;
    void Number(const char* name, double& v) override;
    void Float(const char* name, float& v) override;
    void String(const char* name, std::string& v) override;
    void Floats(const char* name, float* v, int count) override;
    void Rotation(const char* name, Quaternion& q) override;
    void ObjectRef(const char* name, Object*& target, bool (*accepts)(Object*), const char* typeName) override;
    void AssetRef(const char* name, std::shared_ptr<Asset>& asset, const std::type_info& type) override;
    bool BeginStruct(const char* name) override;
    void EndStruct() override;
    bool BeginArray(const char* name, size_t& size) override;
    void BeginElement(size_t) override {}
    void EndElement() override {}
    void EndArray() override;

private:
    J& Put(const char* name, J v);
    std::function<J(Object*)> refOut_;
    std::vector<J*> stack_;
};

extern template class JsonWriter<nlohmann::json>;
extern template class JsonWriter<nlohmann::ordered_json>;

}  // namespace wob
