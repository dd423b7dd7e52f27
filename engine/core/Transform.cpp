/*
 * Keeps the local pose as the source of truth and derives the world matrix, its inverse and the
 * world rotation only when asked. Local setters mark the transform and its subtree dirty; the next
 * world read recomputes, bringing the parent up to date first. World setters convert into the
 * parent's space and go through the local ones. SetParent keeps parent pointers and child lists in
 * step and reports the change to the engine.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace wob {

WOB_REGISTER(Transform);

void Transform::MarkDirty() {
    // A clean transform has clean ancestors, so a dirty one already has dirty descendants.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::Recompute() const {
    if (!dirty_) return;
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        // Both parent accessors recompute the parent first, so a transform turns clean only after
        // its ancestors have. MarkDirty's early return depends on this.
        localToWorld_ = parent_->LocalToWorldMatrix() * local;
        worldRotation_ = parent_->Rotation() * localRotation_;
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
    // The inverse is only marked stale here, so transforms that are never asked for it don't pay
    // for an inversion.
    inverseValid_ = false;
    ++worldVersion_;
}

uint32_t Transform::WorldVersion() const {
    // Applies pending changes before reading the counter. Two moves with no world read between
    // them raise it by one, not two.
    Recompute();
    return worldVersion_;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalizing on each write stops rounding errors from building up over many small rotations.
    localRotation_ = Quaternion::Normalize(q);
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}
Vector3 Transform::LocalEulerAngles() const { return localRotation_.EulerAngles(); }
void Transform::SetLocalEulerAngles(const Vector3& euler) { SetLocalRotation(Quaternion::Euler(euler)); }

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    Recompute();
    return localToWorld_;
}
Matrix4x4 Transform::WorldToLocalMatrix() const { return KeptWorldToLocal(); }

const Matrix4x4& Transform::KeptWorldToLocal() const {
    Recompute();
    if (!inverseValid_) {
        worldToLocal_ = localToWorld_.Inverse();
        inverseValid_ = true;
    }
    return worldToLocal_;
}

Vector3 Transform::Position() const { return LocalToWorldMatrix().MultiplyPoint3x4(Vector3::zero); }
void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
Quaternion Transform::Rotation() const {
    Recompute();
    return worldRotation_;
}
void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent times local, so the local part is the parent's inverse times the
    // wanted rotation.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q);
}
Vector3 Transform::EulerAngles() const { return Rotation().EulerAngles(); }
void Transform::SetEulerAngles(const Vector3& euler) { SetRotation(Quaternion::Euler(euler)); }
// Multiplies the scales axis by axis and ignores rotations between the levels: local x scale 3
// under a parent's 2 gives 6, even if the child is turned. The result is therefore approximate for
// rotated children of unevenly scaled parents.
Vector3 Transform::LossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
    return s;
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::Forward() const { return Rotation() * Vector3::forward; }
Vector3 Transform::Right() const { return Rotation() * Vector3::right; }
Vector3 Transform::Up() const { return Rotation() * Vector3::up; }
void Transform::SetForward(const Vector3& forward) {
    // A zero vector has no direction, so the rotation stays as it is.
    if (forward.SqrMagnitude() > 0.0f) SetRotation(Quaternion::LookRotation(forward));
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return LocalToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return KeptWorldToLocal().MultiplyPoint3x4(p); }
Vector3 Transform::TransformDirection(const Vector3& d) const { return Rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(Rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const { return LocalToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const { return KeptWorldToLocal().MultiplyVector(v); }

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    // A local delta is turned but not scaled, so its length is in world units either way.
    SetPosition(Position() + (worldSpace ? delta : TransformDirection(delta)));
}
void Transform::Rotate(const Vector3& eulerDelta, bool worldSpace) {
    Quaternion r = Quaternion::Euler(eulerDelta);
    // Multiplying on the left turns about the world axes, on the right about the transform's own.
    if (worldSpace)
        SetRotation(r * Rotation());
    else
        SetLocalRotation(localRotation_ * r);
}
void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 d = target - Position();
    // Compares squared length, so a target within about 1e-6 units leaves the rotation unchanged.
    if (d.SqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(d, up));
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}
Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}
// Matches the first path part against the direct children and passes the rest down. With several
// children of one name, a failed search below the first moves on to the next.
Transform* Transform::Find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject().Name() != head) continue;
        if (slash == std::string::npos) return c;
        if (Transform* found = c->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    // Roots have no parent list, so their order is that of the scene's root list.
    if (Scene* s = gameObject().GetScene()) {
        auto& roots = s->roots_;
        auto it = std::find(roots.begin(), roots.end(), &gameObject());
        return static_cast<int>(it - roots.begin());
    }
    return 0;
}
void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // Clamped after the removal, so the index is the final position. In [a, b, c], moving a to
        // 1 leaves [b, c] and gives [b, a, c]; 9 is clamped to 2 and puts a last.
        size_t i = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
        list.insert(list.begin() + static_cast<long>(i), item);
    };
    if (parent_)
        move(parent_->children_, this);
    else if (Scene* s = gameObject().GetScene())
        move(s->roots_, &gameObject());
}
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// A transform counts as a child of itself, which lets SetParent refuse itself as parent with the
// same check.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would make the upward walks, such as Root, run forever.
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Cannot parent " + gameObject().Name() + " under its own descendant");
        return;
    }
    Vector3 worldPos, lossy;
    Quaternion worldRot;
    // The world pose must be read before the links change, because it is computed through the old
    // parent.
    if (worldPositionStays) {
        worldPos = Position();
        worldRot = Rotation();
        lossy = LossyScale();
    }
    Transform* old = parent_;
    GameObject& go = gameObject();
    if (old) {
        auto& list = old->children_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    if (Engine* e = Engine::TryCurrent()) e->OnRootChanged(&go, old);

    if (worldPositionStays) {
        if (parent) {
            localPosition_ = parent->InverseTransformPoint(worldPos);
            localRotation_ = Quaternion::Normalize(Quaternion::Inverse(parent->Rotation()) * worldRot);
            Vector3 ps = parent->LossyScale();
            // Undoes the parent's scale per axis: a world scale of 6 under a parent's 2 becomes 3.
            // Under a parent scale of 0 no value can restore it, so the 6 is kept and no division
            // by zero occurs.
            auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
            localScale_ = Vector3(div(lossy.x, ps.x), div(lossy.y, ps.y), div(lossy.z, ps.z));
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = lossy;
        }
    }
    // Needed even when the local pose was left alone, since the same local values now give a
    // different world pose. It also covers the fields written directly above.
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();

    // A root has no parent to switch it off, so it counts as having an active one.
    bool parentActive = parent ? parent->gameObject().ActiveInHierarchy() : true;
    std::vector<GameObject*> becameActive, becameInactive;
    go.CollectActivationChanges(parentActive, becameActive, becameInactive);
    if (!go.IsTemplate())
        if (Engine* e = Engine::TryCurrent()) e->OnActivationChanged(becameActive, becameInactive);
}

}  // namespace wob
