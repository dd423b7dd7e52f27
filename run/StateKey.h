#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace wob {

// An enum type takes part in readable state messages by declaring, next to the enum,
//   const char* EnumName(MyEnum value);   // null for a value without a name
// Enums without one are named by their number.
template <class E>
concept HasEnumName = std::is_enum_v<E> && requires(E e) {
    { EnumName(e) } -> std::convertible_to<const char*>;
};

// A value of any enumeration, used as a state machine key. Keys of different enum types never
// match, even with the same number, so one machine could hold states of several enums.
class StateKey {
public:
    template <class E>
        requires std::is_enum_v<E>
    // Converting on purpose, so `ChangeState(GameState::Play)` reads well.
    StateKey(E value)
        : type_(typeid(E)),
          value_(static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value))),
          name_(NameOf(value)) {}

    std::type_index Type() const { return type_; }
    std::int64_t Value() const { return value_; }
    const std::string& Name() const { return name_; }

    template <class E>
        requires std::is_enum_v<E>
    bool Is(E value) const {
        return *this == StateKey(value);
    }

    friend bool operator==(const StateKey& a, const StateKey& b) {
        return a.type_ == b.type_ && a.value_ == b.value_;
    }

private:
    template <class E>
    static std::string NameOf(E value) {
        if constexpr (HasEnumName<E>) {
            if (const char* name = EnumName(value)) return name;
        }
        return std::to_string(static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value)));
    }

    std::type_index type_;
    std::int64_t value_;
    std::string name_;
};

struct StateKeyHash {
    size_t operator()(const StateKey& k) const noexcept {
        return k.Type().hash_code() * 31u + std::hash<std::int64_t>{}(k.Value());
    }
};

}  // namespace wob
