#include "blob/body/JellyPart.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace wob {

WOB_REGISTER(JellyPart);

namespace {
// The spring: stiff enough to settle within half a second, loose enough to overshoot twice.
constexpr float STIFFNESS = 170.0f;
constexpr float DAMPING = 9.0f;
// Squash per unit of vertical acceleration, and the most the jelly gives either way.
constexpr float ACCEL_GAIN = 0.0015f;
constexpr float MAX_SQUASH = 0.18f;
// Beyond this the piece was moved in one go (placed, teleported), not accelerated.
constexpr float MAX_ACCEL = 400.0f;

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
    BuildOutline(filter->mesh, tint);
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
    renderer->SetSharedMaterial(material);
}

void JellyPart::Awake() { restScale_ = transform().LocalScale(); }

// A piece outside any skin model still gets a look of its own.
void JellyPart::Start() {
    if (!built_) Build(color);
}

void JellyPart::OnEnable() {
    tracking_ = false;
    squash_ = 0.0f;
    squashSpeed_ = 0.0f;
}

void JellyPart::LateUpdate() {
    const float dt = Time::DeltaTime();
    if (wobble <= 0.0f || dt <= 0.0f) return;
    const Vector3 position = transform().Position();
    if (!tracking_) {
        tracking_ = true;
        lastPosition_ = position;
        lastVelocity_ = Vector3::zero;
        return;
    }
    const Vector3 velocity = (position - lastPosition_) / dt;
    // Along the piece's own up axis: a landing squashes, a take-off stretches.
    float accel = Vector3::Dot((velocity - lastVelocity_) / dt, transform().Up());
    // Measured in the figure's own size, so a figure shown hundreds of times larger (a skin on
    // show in a screen) wobbles as the blob does on the road.
    if (const Transform* parent = transform().Parent()) {
        const float size = std::fabs(parent->LossyScale().y);
        if (size > 1e-4f) accel /= size;
    }
    lastPosition_ = position;
    lastVelocity_ = velocity;
    if (std::fabs(accel) > MAX_ACCEL) accel = 0.0f;

    const float force = -STIFFNESS * squash_ - DAMPING * squashSpeed_ + accel * ACCEL_GAIN * STIFFNESS * wobble;
    squashSpeed_ += force * dt;
    squash_ = std::clamp(squash_ + squashSpeed_ * dt, -MAX_SQUASH, MAX_SQUASH);

    // Jelly keeps its volume: what it loses in height it gains in width.
    const float up = 1.0f + squash_;
    const float side = 1.0f / std::sqrt(up);
    transform().SetLocalScale(Vector3(restScale_.x * side, restScale_.y * up, restScale_.z * side));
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
