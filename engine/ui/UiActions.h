#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace wob {

// A value handed to a layout-bound action: nothing, or one argument.
using UiValue = std::variant<std::monostate, long long, float, std::string, bool, Vector2>;

// Methods of component types that layouts may bind to interface events by name, e.g. a button
// of the shop calling `ShopItemView.OnClick` with the cell's index. A type registers its
// methods once, next to its WOB_REGISTER:
//   WOB_UI_ACTION(ShopItemView, OnClick);
class UiActions {
public:
    // Returns false (and logs) when the argument does not fit the method.
    using Invoker = std::function<bool(Component&, const UiValue&)>;

    static bool Register(const std::string& typeName, const std::string& method, Invoker invoker);
    // Null when the type has no action of that name.
    static const Invoker* Find(const std::string& typeName, const std::string& method);

    template <class T>
    static bool Register(const std::string& typeName, const std::string& method, void (T::*fn)()) {
        return Register(typeName, method, [fn](Component& c, const UiValue&) {
            (static_cast<T&>(c).*fn)();
            return true;
        });
    }
    template <class T, class A>
    static bool Register(const std::string& typeName, const std::string& method, void (T::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        return Register(typeName, method, [fn](Component& c, const UiValue& v) {
            Arg arg{};
            if (!Convert(v, arg)) return false;
            (static_cast<T&>(c).*fn)(arg);
            return true;
        });
    }

    static bool Convert(const UiValue& v, long long& out);
    static bool Convert(const UiValue& v, int& out);
    static bool Convert(const UiValue& v, float& out);
    static bool Convert(const UiValue& v, bool& out);
    static bool Convert(const UiValue& v, std::string& out);
    static bool Convert(const UiValue& v, Vector2& out);
};

}  // namespace wob

#define WOB_UI_ACTION(Type, Method)                                                       \
    static const bool wobUiAction_##Type##_##Method [[maybe_unused]] =                     \
        ::wob::UiActions::Register(#Type, #Method, &Type::Method)
