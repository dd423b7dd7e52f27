/*
 * Runs the bonus stretch: Enter raises `active`, shows the balloons, plays the sound and makes the
 * runner jump. Until Exit drops the flag, Update sets each balloon's alpha from its distance to
 * the runner's head, through Opacity. The path itself comes from FinishPath, worked out from the
 * stretch's current transform on each call. A missing controller, runner or balloon is passed
 * over.
 */
#include "run/finish/FinishLinePlus.h"

#include "app/SoundManager.h"
#include "blob/pickups/BonusCoinElement.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "run/controller/Character.h"
#include "run/controller/Gameplay.h"
#include "run/finish/FinishPath.h"

namespace wob {

WOB_REGISTER(FinishLinePlus);

void FinishLinePlus::Serialize(Archive& ar) {
    LevelPart::Serialize(ar);
    ar.Field("flyCurve", flyCurve);
    ar.Field("flyHeight", flyHeight);
    ar.Field("length", length);
    ar.Field("colors", colors);
    ar.Field("textColors", textColors);
    ar.Field("start", start);
    ar.Field("spacing", spacing);
    ar.Field("minFogDistance", minFogDistance);
    ar.Field("maxFogDistance", maxFogDistance);
    ar.Field("bonusElements", bonusElements);
    ar.Field("flyTime", flyTime);
}

float FinishLinePlus::Opacity(float distance) const {
    const float span = maxFogDistance - minFogDistance;
    // Equal distances make a hard edge instead of a division by zero.
    if (!(span > 0.0f)) return distance < maxFogDistance ? 1.0f : 0.0f;
    // Falls in a straight line between the two distances: with 20 and 25, a balloon 22 away gets 1
    // - 2/5 = 0.6. The clamp holds 1 nearer than 20 and 0 beyond 25.
    return 1.0f - Mathf::Clamp01((distance - minFogDistance) / span);
}

void FinishLinePlus::Enter() {
    active = true;
    for (const Ref<BonusCoinElement>& balloon : bonusElements)
        if (BonusCoinElement* b = balloon.Get()) b->gameObject().SetActive(true);
    // Asked first, so the manager is not fetched while it is being torn down.
    if (!SoundManager::IsShuttingDown())
        if (SoundManager* sounds = SoundManager::Instance()) sounds->PlaySFX(ENTER_SOUND, 1.0f);
    Gameplay* run = Gameplay::Instance();
    if (Character* runner = run ? run->GetCharacter() : nullptr) runner->Jump();
}

void FinishLinePlus::Update() {
    if (!active) return;
    Gameplay* run = Gameplay::Instance();
    Character* runner = run ? run->GetCharacter() : nullptr;
    const Transform* head = runner ? runner->Head() : nullptr;
    // Without a head there is nothing to measure from, so the balloons keep the alpha they last
    // had.
    if (!head) return;
    const Vector3 body = head->Position();
    for (const Ref<BonusCoinElement>& balloon : bonusElements)
        if (BonusCoinElement* b = balloon.Get())
            b->SetAlpha(Opacity(Vector3::Distance(b->transform().Position(), body)));
}

Vector3 FinishLinePlus::GetPointAtTime(float t) {
    flyingPosition = FinishPath::PointAtTime(transform(), length, flyCurve, flyHeight, t);
    return flyingPosition;
}

Quaternion FinishLinePlus::GetDirectionAtTime(float) { return FinishPath::Direction(transform()); }
Vector3 FinishLinePlus::EndPoint() const { return FinishPath::EndPoint(transform(), length); }
Vector3 FinishLinePlus::OutDirection() const { return FinishPath::OutDirection(transform()); }

}  // namespace wob
