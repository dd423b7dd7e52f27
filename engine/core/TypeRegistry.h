#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wob {

class Component;

// Component types by the names content files use ("GroupPath", "BlobMuscle", ...).
class TypeRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static bool Register(const std::string& name, Factory factory);
    template <class T>
    static bool Register(const std::string& name) {
        return Register(name, [] { return std::unique_ptr<Component>(new T()); });
    }
    // Null when no type has that name.
    static std::unique_ptr<Component> Create(const std::string& name);
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();
};

}  // namespace wob

// Inside a concrete component class: names the type for content files, lets copies make a new
// one, and tells the frame which of the per-frame steps the type has code for. Abstract bases
// leave it out.
#define WOB_COMPONENT(Type)                                                                       \
public:                                                                                           \
    static constexpr const char* TYPE_NAME = #Type;                                               \
    const char* TypeName() const override { return TYPE_NAME; }                                   \
    unsigned FrameSteps() const override {                                                        \
        return ::wob::FrameStepBits<decltype(&Type::FixedUpdate), decltype(&Type::Update),        \
                                    decltype(&Type::LateUpdate)>();                               \
    }                                                                                             \
    std::unique_ptr<::wob::Component> NewOfSameType() const override { return std::make_unique<Type>(); } \
                                                                                                  \
private:

// In one .cpp per type: makes the type creatable by name.
#define WOB_REGISTER_AS(Type, Name) \
    static const bool wobRegistered_##Type [[maybe_unused]] = ::wob::TypeRegistry::Register<Type>(Name)
#define WOB_REGISTER(Type) WOB_REGISTER_AS(Type, #Type)
