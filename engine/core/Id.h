#pragma once

namespace wob {

// The id a registry hands out for an entry it keeps (a frame hook, a listener, a debug drawer,
// a window handler), one type per kind of registry, so an id of one kind passed to the remover
// of another does not compile. The default id is none: never handed out, and removing it does
// nothing.
template <class Kind>
class Id {
public:
    constexpr Id() = default;
    constexpr explicit Id(int value) : value_(value) {}
    constexpr int Value() const { return value_; }
    constexpr explicit operator bool() const { return value_ != 0; }
    friend constexpr bool operator==(Id, Id) = default;

private:
    int value_ = 0;
};

}  // namespace wob
