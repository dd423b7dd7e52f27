/*
 * Carries the runner through the air from this part's position to LandingPoint. Level links and
 * places the parts first; Init then turns the line to the previous part's way out and spreads the
 * active child elements along the flight. The point and direction queries read the landing point
 * afresh on each call, so they follow the next part if it moves.
 */
#include "run/track/AirLine.h"

#include "app/SoundManager.h"
#include "blob/element/Element.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

namespace wob {

WOB_REGISTER(AirLine);

void AirLine::Serialize(Archive& ar) {
    LevelPart::Serialize(ar);
    ar.Field("length", length);
    ar.Field("flyCurve", flyCurve);
    ar.Field("flyHeight", flyHeight);
    ar.Field("flyTime", flyTime);
}

void AirLine::Init() {
    LevelPart* before = Backward.Get();
    if (!before || !Next) return;
    // Turned before the elements are placed, since their local positions are worked out under this
    // rotation.
    transform().SetRotation(Quaternion::LookRotation(before->OutDirection(), Vector3::up));

    std::vector<Element*> flying;
    for (Transform* child : transform().Children()) {
        if (!child->gameObject().ActiveInHierarchy()) continue;
        if (Element* element = child->gameObject().GetComponent<Element>()) flying.push_back(element);
    }
    // Spread from a fifth of the way in, so nothing waits right at the take-off or the landing.
    const float n = static_cast<float>(flying.size());
    for (size_t i = 0; i < flying.size(); ++i) {
        // Four elements get t = 0.2, 0.35, 0.5 and 0.65; a single one gets 0.2.
        const float t = 0.2f + 0.6f * (static_cast<float>(i) / n);
        const Vector3 local = transform().InverseTransformPoint(GetPointAtTime(t));
        Transform& element = flying[i]->transform();
        // The sideways offset stays as authored; only the other two coordinates follow the flight.
        element.SetLocalPosition(Vector3(element.LocalPosition().x, local.y, local.z));
    }
}

Vector3 AirLine::LandingPoint() const {
    if (const LevelPart* next = Next.Get()) return next->transform().Position();
    return EndPoint();
}

Vector3 AirLine::GetPointAtTime(float t) {
    const Vector3 s = transform().Position();
    const Vector3 e = LandingPoint();
    Vector3 point = s + (e - s) * Mathf::Clamp01(t);
    point.y = flyCurve.Evaluate(t) * flyHeight + s.y - (s.y - e.y) * t;
    flyingPosition = point;
    return point;
}

Quaternion AirLine::GetDirectionAtTime(float) {
    const Vector3 along = (LandingPoint() - transform().Position()).Normalized();
    // Start and landing in one place give no direction; stand as the air line stands.
    if (along == Vector3::zero) return transform().Rotation();
    return Quaternion::LookRotation(along, Vector3::up);
}

Vector3 AirLine::OutDirection() const {
    if (const LevelPart* before = Backward.Get()) return before->OutDirection();
    return transform().Forward();
}

// Level puts the next part here, and that part's position then becomes the landing point.
Vector3 AirLine::EndPoint() const { return transform().Position() + OutDirection() * length; }

void AirLine::Enter() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX("DM-CGS-46", 1.0f);
}

}  // namespace wob
