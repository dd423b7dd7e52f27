#pragma once

namespace wob {

// What touched a track element. It carries nothing itself: an element that needs the body part
// or the blob checks whether the collider is a `BlobMuscle` (dynamic_cast) and reads its `type`
// and `Blob` from there.
class IPlayerCollider {
public:
    virtual ~IPlayerCollider() = default;

protected:
    IPlayerCollider() = default;
    IPlayerCollider(const IPlayerCollider&) = default;
    IPlayerCollider& operator=(const IPlayerCollider&) = default;
};

}  // namespace wob
