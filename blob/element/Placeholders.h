#pragma once
#include <stdexcept>
#include <string>

#include "blob/element/Element.h"

namespace wob {

// Raised by the two placeholder kinds below.
class NotImplementedError : public std::logic_error {
public:
    explicit NotImplementedError(const std::string& what) : std::logic_error(what) {}
};

// Placeholder bases kept from the first design of the track elements: no kind derives from them
// and using one on the road is a content mistake, so both operations refuse loudly.
class Obstacle : public Element {
    WOB_COMPONENT(Obstacle)
public:
    void Init() override;
    void OnHit(IPlayerCollider* collider) override;
};

class Item : public Element {
    WOB_COMPONENT(Item)
public:
    void Init() override;
    void OnHit(IPlayerCollider* collider) override;
};

}  // namespace wob
