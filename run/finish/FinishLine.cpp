/*
 * Runs a track part that holds a row of gates, of which a run shows only the first few, with the
 * win trigger placed on the last of them. Init collects the gates, draws how many to show and
 * hides the row; Enter then reveals that many and switches the runner's blob to bubble mode. Enter
 * relies on the list and count Init left behind, so Init has to come first. Position and direction
 * queries are worked out by FinishPath from the part's transform.
 */
#include "run/finish/FinishLine.h"

#include <string>

#include "app/SoundManager.h"
#include "blob/body/Blob.h"
#include "blob/obstacles/GateElement.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "run/controller/Character.h"
#include "run/controller/Gameplay.h"
#include "run/finish/FinishPath.h"

namespace wob {

WOB_REGISTER(FinishLine);

void FinishLine::Serialize(Archive& ar) {
    LevelPart::Serialize(ar);
    ar.Field("flyCurve", flyCurve);
    ar.Field("flyHeight", flyHeight);
    ar.Field("length", length);
    ar.Field("winTrigger", winTrigger);
    // A loaded value does not last: Init overwrites it with its own draw.
    ar.Field("amount", amount);
}

void FinishLine::Init() {
    // Without this, a second Init would list each gate twice.
    elements.clear();
    for (GateElement* gate : GetComponentsInChildren<GateElement>(true)) elements.emplace_back(gate);
    const int count = static_cast<int>(elements.size());
    // The upper end is left out of the draw: a run never shows every gate of a longer row.
    amount = count > MIN_GATES ? Random::Range(MIN_GATES, count) : MIN_GATES;
    // Gates wait hidden until the runner arrives; outside a run (a level tool) they stay shown.
    const bool playing = Gameplay::Instance() != nullptr;
    for (int i = 0; i < count; ++i) {
        GateElement* gate = elements[static_cast<size_t>(i)].Get();
        if (!gate) continue;
        // Enter shows only gates below this index, so the rest need no Init.
        if (i < amount) gate->Init();
        if (playing) gate->gameObject().SetActive(false);
    }
    GameObject* trigger = winTrigger.Get();
    if (!trigger) return;
    // An amount of 7 puts the trigger on index 6. The bound is tested first, so a short or empty
    // row is never indexed past its end.
    if (amount - 1 >= count || !elements[static_cast<size_t>(amount - 1)]) {
        // The trigger stays where the template put it, so the run can still land there.
        Log::Warning("FinishLine '" + gameObject().Name() + "': " + std::to_string(count) +
                     " gates, fewer than the " + std::to_string(MIN_GATES) +
                     " a run shows; the win trigger keeps its authored place");
        return;
    }
    trigger->transform().SetPosition(elements[static_cast<size_t>(amount - 1)]->transform().Position());
    trigger->transform().SetForward(OutDirection());
}

void FinishLine::Enter() {
    for (size_t i = 0; i < elements.size(); ++i)
        if (GateElement* gate = elements[i].Get()) gate->gameObject().SetActive(static_cast<int>(i) < amount);
    if (!SoundManager::IsShuttingDown())
        if (SoundManager* sounds = SoundManager::Instance()) sounds->PlaySFX(ENTER_SOUND, 1.0f);
    Gameplay* run = Gameplay::Instance();
    Character* runner = run ? run->GetCharacter() : nullptr;
    if (Blob* blob = runner ? runner->GetBlob() : nullptr) blob->BubbleMode();
}

Vector3 FinishLine::GetPointAtTime(float t) {
    // Each query also overwrites the stored position, so it holds the point last asked for.
    flyingPosition = FinishPath::PointAtTime(transform(), length, flyCurve, flyHeight, t);
    return flyingPosition;
}

// The time is ignored: the heading is the same along the whole stretch.
Quaternion FinishLine::GetDirectionAtTime(float) { return FinishPath::Direction(transform()); }
Vector3 FinishLine::EndPoint() const { return FinishPath::EndPoint(transform(), length); }
Vector3 FinishLine::OutDirection() const { return FinishPath::OutDirection(transform()); }

}  // namespace wob
