#pragma once
#include <string>
#include <vector>

#include "engine/core/ComponentBase.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace wob {

// Position, rotation and scale relative to the parent, with world-space views derived on
// demand (cached until something above changes).
class Transform final : public Component {
    WOB_COMPONENT(Transform)
public:
    Transform() { isTransform_ = true; }
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& euler);

    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 EulerAngles() const;
    void SetEulerAngles(const Vector3& euler);
    Vector3 LossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;
    void SetForward(const Vector3& forward);

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;
    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;
    // Changes whenever the world matrix may have changed (this transform or one above it moved,
    // turned or was scaled), so a cache of something computed from it can tell it is stale.
    uint32_t WorldVersion() const;

    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDelta, bool worldSpace = false);
    void LookAt(const Vector3& target, const Vector3& up = Vector3::up);

    Transform* Parent() const { return parent_; }
    // Keeps the world pose by default, like reparenting in an editor.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root();
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    // A direct child by name, or a path "a/b/c".
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;
    void DetachChildren();

private:
    friend class GameObject;
    friend class Engine;
    friend struct TreeBuilder;
    void MarkDirty();
    void Recompute() const;
    // The kept world-to-local matrix, brought up to date (no copy, for the points and vectors).
    const Matrix4x4& KeptWorldToLocal() const;

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable bool dirty_ = true;
    mutable Matrix4x4 localToWorld_;
    mutable uint32_t worldVersion_ = 0;  // counts the recomputes of `localToWorld_`
    // The inverse of `localToWorld_`, made when first asked for after each recompute.
    mutable Matrix4x4 worldToLocal_;
    mutable bool inverseValid_ = false;
    mutable Quaternion worldRotation_;
};

}  // namespace wob
