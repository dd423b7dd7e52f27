#include "blob/body/JellyPart.h"

#include <algorithm>
#include <cmath>

#include "blob/body/JellyWobble.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace wob {

WOB_REGISTER(JellyPart);

namespace {
// The squash: stiff enough to settle within half a second, loose enough to overshoot twice. An
// upward push (a landing, a foot striking the road) squashes the piece: its top lags behind.
constexpr float SQUASH_STIFFNESS = 170.0f;
constexpr float SQUASH_DAMPING = 9.0f;
constexpr float SQUASH_GAIN = 0.0015f;  // per unit of acceleration
constexpr float MAX_SQUASH = 0.18f;
// The sway: slower and looser, so a swung arm visibly follows through.
constexpr float SWAY_STIFFNESS = 90.0f;
constexpr float SWAY_DAMPING = 6.0f;
constexpr float SWAY_GAIN = 0.35f;  // degrees per unit of acceleration, at rest
constexpr float MAX_SWAY = 22.0f;
// A piece this close to its joint has no arm to swing on.
constexpr float MIN_LEVER = 0.02f;

Color Scaled(const Color& c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }
}  // namespace

Color JellyPart::TintFor(const Color& skinColor) const {
    if (!followSkin) return color;
    switch (shape) {
        // Limbs a shade darker than the trunk, so arms read in front of the body.
        case JellyShape::Arm:
        case JellyShape::Leg: return Scaled(skinColor, 0.86f);
        // Mostly the skin's own colour and only a little see-through: a paler bubble would
        // vanish on the light road.
        case JellyShape::Bubble: {
            Color c = Color::Lerp(skinColor, Color::white, 0.1f);
            c.a = 0.9f;
            return c;
        }
        case JellyShape::Eye: return Color(0.08f, 0.08f, 0.1f, 1.0f);
        default: return skinColor;
    }
}

std::shared_ptr<Material> JellyPart::MakeMaterial(const Color& tint) const {
    auto m = std::make_shared<Material>(tint);
    m->name = std::string("Jelly ") + EnumName(shape);
    m->rimStrength = rimStrength;
    m->transparent = shape == JellyShape::Bubble || tint.a < 1.0f;
    return m;
}

void JellyPart::Build(const Color& skinColor) {
    built_ = true;
    MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter) filter = gameObject().AddComponent<MeshFilter>();
    // What this part made itself is remade (the shape may have changed since); what content
    // gave it is kept.
    if (!filter->mesh || ownMesh_) {
        filter->SetSharedMesh(JellyMesh(shape));
        ownMesh_ = true;
    }

    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    if (!renderer) {
        renderer = gameObject().AddComponent<MeshRenderer>();
        renderer->castShadow = shape == JellyShape::Body || shape == JellyShape::Bubble;
    }
    const Color tint = TintFor(skinColor);
    if (!renderer->SharedMaterial() || ownMaterial_) {
        renderer->SetSharedMaterial(MakeMaterial(tint));
        ownMaterial_ = true;
    } else if (followSkin) {
        // Our own copy: a skin change must not recolour another blob sharing the material.
        renderer->GetMaterial()->color = tint;
    }
    BuildOutline(ownMesh_ ? JellyMesh(shape, true) : filter->mesh, tint);
}

void JellyPart::BuildOutline(const std::shared_ptr<Mesh>& mesh, const Color& tint) {
    Transform* shell = transform().Find(OUTLINE_NAME);
    const bool wanted = outline > 0.0f && shape != JellyShape::Eye && mesh;
    if (!wanted) {
        if (shell) shell->gameObject().SetActive(false);
        return;
    }
    if (!shell) {
        GameObject* made = GameObject::Create(OUTLINE_NAME, &transform());
        made->SetLayer(gameObject().Layer());
        shell = &made->transform();
    }
    shell->gameObject().SetActive(true);
    shell->SetLocalPosition(Vector3::zero);
    shell->SetLocalScale(Vector3::one * (1.0f + outline));
    MeshFilter* filter = shell->gameObject().GetComponent<MeshFilter>();
    if (!filter) filter = shell->gameObject().AddComponent<MeshFilter>();
    filter->SetSharedMesh(mesh);
    MeshRenderer* renderer = shell->gameObject().GetComponent<MeshRenderer>();
    if (!renderer) {
        renderer = shell->gameObject().AddComponent<MeshRenderer>();
        renderer->castShadow = false;
    }
    // A deep shade of the piece's own colour reads as a drawn line, not a second colour.
    auto material = std::make_shared<Material>(Color(tint.r * 0.28f, tint.g * 0.28f, tint.b * 0.32f, 1.0f));
    material->name = std::string("Jelly outline ") + EnumName(shape);
    material->unlit = true;
    material->backFacesOnly = true;
    material->rimStrength = 0.0f;
    // After the other opaque shapes: the shells then follow one another, so the window switches
    // programs and colours a few times a frame instead of twice for every piece, and most of a
    // shell, behind its piece, is turned down by the depth test before it is shaded.
    material->renderQueue = Material::QUEUE_OPAQUE + 1;
    renderer->SetSharedMaterial(material);
}

void JellyPart::Awake() {
    restPosition_ = transform().LocalPosition();
    restRotation_ = transform().LocalRotation();
    restScale_ = transform().LocalScale();
    squash_.stiffness = SQUASH_STIFFNESS;
    squash_.damping = SQUASH_DAMPING;
    sway_.stiffness = SWAY_STIFFNESS;
    sway_.damping = SWAY_DAMPING;
}

// A piece outside any skin model still gets a look of its own.
void JellyPart::Start() {
    if (!built_) Build(color);
}

void JellyPart::OnEnable() {
    feel_.Reset();
    squash_.Reset();
    sway_.Reset();
}

void JellyPart::DrivenBy(JellyWobble* figure) { figure_ = figure; }

void JellyPart::Kick(float squash, const Vector3& sway) {
    if (wobble <= 0.0f) return;
    squash_.Kick(squash * wobble);
    sway_.Kick(Vector3(sway.x, 0.0f, sway.z) * wobble);
}

void JellyPart::LateUpdate() {
    // The figure steps its pieces itself, after bending as a whole.
    if (const JellyWobble* figure = figure_.Get(); figure && figure->IsActiveAndEnabled()) return;
    Step(Time::DeltaTime(), nullptr);
}

void JellyPart::Step(float dt, const JellyGive* give) {
    if (wobble <= 0.0f || dt <= 0.0f) return;
    Transform* parent = transform().Parent();
    // Where the piece hangs and how it is turned before it gives: its joint's motion, not its own.
    const Vector3 pivot = parent ? parent->TransformPoint(restPosition_) : transform().Position();
    const Quaternion frame = parent ? parent->Rotation() * restRotation_ : transform().Rotation();
    // Measured in the figure's own size, so a figure shown hundreds of times larger (a skin on
    // show in a screen) wobbles as the blob does on the road.
    float size = give ? give->size : (parent ? std::fabs(parent->LossyScale().y) : 1.0f);
    if (size < 1e-4f) size = 1.0f;
    const Vector3 accel = Quaternion::Inverse(frame) * feel_.Sense(pivot, dt, size).accel;

    squash_.Step(dt, -accel.y * SQUASH_GAIN * SQUASH_STIFFNESS * wobble);
    squash_.value = std::clamp(squash_.value, -MAX_SQUASH, MAX_SQUASH);
    sway_.Step(dt, Vector3(-accel.x, 0.0f, -accel.z) * (SWAY_GAIN * SWAY_STIFFNESS * wobble));
    if (const float m = sway_.value.Magnitude(); m > MAX_SWAY) sway_.value = sway_.value * (MAX_SWAY / m);

    // Jelly keeps its volume: what it loses in height it gains in width.
    const float up = (1.0f + squash_.value) * (give ? 1.0f + give->squash : 1.0f);
    const float side = 1.0f / std::sqrt(up);
    transform().SetLocalScale(Vector3(restScale_.x * side, restScale_.y * up, restScale_.z * side));
    if (!parent) return;

    // Swung about the joint: a piece above it (the head) and one hanging below (an arm) both
    // trail, so the angle's sign follows the side the piece is on.
    Vector3 position = restPosition_;
    Quaternion rotation = restRotation_;
    if (std::fabs(restPosition_.y) > MIN_LEVER) {
        const float s = restPosition_.y > 0.0f ? 1.0f : -1.0f;
        const Quaternion swing = Quaternion::Euler(sway_.value.z * s, 0.0f, -sway_.value.x * s);
        position = swing * restPosition_;
        rotation = swing * restRotation_;
    }
    // Bent with the whole figure, about its feet, in the root's own frame.
    if (give && give->root) {
        const Transform& root = *give->root;
        Vector3 p = root.InverseTransformPoint(parent->TransformPoint(position));
        const float figureSide = 1.0f / std::sqrt(1.0f + give->squash);
        p = give->lean * Vector3(p.x * figureSide, p.y * (1.0f + give->squash), p.z * figureSide);
        position = parent->InverseTransformPoint(root.TransformPoint(p));
        const Quaternion toRoot = Quaternion::Inverse(parent->Rotation()) * root.Rotation();
        rotation = toRoot * give->lean * Quaternion::Inverse(toRoot) * rotation;
    }
    transform().SetLocalPosition(position);
    transform().SetLocalRotation(rotation);
}

void JellyPart::Serialize(Archive& ar) {
    ar.Field("shape", shape);
    ar.Field("color", color);
    ar.Field("followSkin", followSkin);
    ar.Field("rimStrength", rimStrength);
    ar.Field("wobble", wobble);
    ar.Field("outline", outline);
}

}  // namespace wob
