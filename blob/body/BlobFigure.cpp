/*
 * Assembles the blob's object tree from a table with one row per body part, and lists the skins'
 * names and colours. Build makes the root, then a joint for each row with the mesh hanging below
 * it, and adds the skin model and the motion components once that tree stands. The joint carries
 * the muscle and trigger while the mesh child carries what is seen, so a part's visible object can
 * be switched off without touching its collider.
 */
#include "blob/body/BlobFigure.h"

#include "blob/body/BlobAnimator.h"
#include "blob/body/BlobMuscle.h"
#include "blob/body/BlobRenderer.h"
#include "blob/body/JellyPart.h"
#include "blob/body/JellyWobble.h"
#include "blob/body/SkinModel.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "run/GameConstanst.h"

namespace wob::BlobFigure {

namespace {

struct PartPlan {
    BlobType type;
    const char* name;
    Vector3 joint;       // where the part hangs from, in the figure's space
    JellyShape shape;
    Vector3 meshOffset;  // the mesh's centre from the joint
    float radius;        // of the trigger, around the mesh's centre
};

// Hierarchy order is the order missing parts come back in.
const PartPlan PLAN[] = {
    {BlobType::Head, "Head", {0.0f, 1.36f, 0.02f}, JellyShape::Head, {0.0f, 0.14f, 0.0f}, 0.3f},
    {BlobType::Body, "Body", {0.0f, 0.84f, 0.0f}, JellyShape::Body, {0.0f, 0.0f, 0.0f}, 0.42f},
    {BlobType::ArmLeft, "ArmLeft", {-0.4f, 1.06f, 0.0f}, JellyShape::Arm, {0.0f, -0.24f, 0.0f}, 0.14f},
    {BlobType::ArmRight, "ArmRight", {0.4f, 1.06f, 0.0f}, JellyShape::Arm, {0.0f, -0.24f, 0.0f}, 0.14f},
    {BlobType::LegLeft, "LegLeft", {-0.17f, 0.42f, 0.0f}, JellyShape::Leg, {0.0f, -0.21f, 0.0f}, 0.16f},
    {BlobType::LegRight, "LegRight", {0.17f, 0.42f, 0.0f}, JellyShape::Leg, {0.0f, -0.21f, 0.0f}, 0.16f},
};

// The position is set before JellyPart is added, because its Awake records the local position as
// the rest the piece swings around.
GameObject* Piece(const char* name, Transform* parent, JellyShape shape, const Vector3& at) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->SetLayer(GameConstanst::Player);
    obj->transform().SetLocalPosition(at);
    obj->AddComponent<JellyPart>()->shape = shape;
    return obj;
}

}  // namespace

GameObject* Build(const SkinLook& look, Transform* parent) {
    GameObject* root = GameObject::Create(look.name.empty() ? "BlobModel" : look.name, parent);
    root->SetLayer(GameConstanst::Player);
    auto* body = root->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;

    GameObject* bubble = nullptr;
    for (const PartPlan& plan : PLAN) {
        GameObject* joint = GameObject::Create(plan.name, &root->transform());
        joint->SetLayer(GameConstanst::Player);
        joint->transform().SetLocalPosition(plan.joint);
        joint->AddComponent<BlobMuscle>()->type = plan.type;
        auto* trigger = joint->AddComponent<SphereCollider>();
        trigger->isTrigger = true;
        // The same offset places the mesh below, so trigger and mesh share a centre: an arm's
        // joint at height 1.06 with offset -0.24 puts both at 0.82.
        trigger->center = plan.meshOffset;
        trigger->radius = plan.radius;

        GameObject* mesh = Piece((std::string(plan.name) + "Mesh").c_str(), &joint->transform(), plan.shape,
                                 plan.meshOffset);
        mesh->AddComponent<BlobRenderer>()->type = plan.type;

        if (plan.type == BlobType::Head) {
            for (float side : {-1.0f, 1.0f}) {
                // At x 0.1 and y 0.05 the head's surface lies near z 0.278; the eye, 0.03 deep in
                // front of its centre, reaches 0.285 and just shows.
                GameObject* eye = Piece(side < 0 ? "EyeLeft" : "EyeRight", &mesh->transform(), JellyShape::Eye,
                                        {0.1f * side, 0.05f, 0.255f});
                // Zero wobble makes JellyPart skip its own spring, so the eye moves only with the
                // head mesh it hangs from.
                eye->GetComponent<JellyPart>()->wobble = 0.0f;
            }
        }
        if (plan.type == BlobType::Body) {
            // Hung from the joint, not the mesh, so it can show while the body's renderer object
            // is off.
            bubble = Piece("Bubble", &joint->transform(), JellyShape::Bubble, {0.0f, 0.0f, 0.0f});
            bubble->SetActive(false);
        }
    }

    auto* skin = root->AddComponent<SkinModel>();
    skin->mainColor = look.mainColor;
    skin->bubble = bubble;
    skin->ApplyLook();
    root->AddComponent<BlobAnimator>();
    root->AddComponent<JellyWobble>();
    return root;
}

// Built on the first call and kept, so the reference stays valid. An alpha below 1, as in Jelly
// and Soap, makes JellyPart's own materials transparent.
const std::vector<SkinLook>& Skins() {
    static const std::vector<SkinLook> skins = {
        {"Default", Color(0.36f, 0.72f, 1.0f, 1.0f)},   {"Jelly", Color(1.0f, 0.42f, 0.7f, 0.8f)},
        {"Hulk", Color(0.35f, 0.8f, 0.3f, 1.0f)},       {"Lava", Color(1.0f, 0.38f, 0.1f, 1.0f)},
        {"Imposter", Color(0.85f, 0.15f, 0.2f, 1.0f)},  {"Galaxy", Color(0.42f, 0.28f, 0.85f, 1.0f)},
        {"Magician", Color(0.2f, 0.2f, 0.45f, 1.0f)},   {"King", Color(1.0f, 0.8f, 0.2f, 1.0f)},
        {"Soap", Color(0.36f, 0.86f, 0.86f, 0.8f)},
    };
    return skins;
}

}  // namespace wob::BlobFigure
