/*
 * Settles a touched balloon as caught or missed over one or more frames. OnHit starts the watch,
 * Update asks Judge each frame until the answer is final, and then either Catch pays out or the
 * host is told to land. The watching_ flag carries this between frames, while the setters only
 * dress the balloon from outside.
 */
#include "blob/pickups/BonusCoinElement.h"

#include <vector>

#include "blob/obstacles/ElementRun.h"
#include "blob/pickups/CollectFx.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "blob/element/ElementHost.h"

namespace wob {

WOB_REGISTER(BonusCoinElement);

namespace {
void SetMaterialAlpha(Renderer* r, size_t slot, float alpha) {
    if (!r) return;
    // Each balloon fades by its own distance, so it works on its own copies of the materials.
    std::vector<std::shared_ptr<Material>> own = r->GetMaterials();
    // A renderer with fewer materials than expected, or an empty slot, is left as it is.
    if (slot >= own.size() || !own[slot]) return;
    own[slot]->color.a = alpha;
}
}  // namespace

void BonusCoinElement::SetColor(const Color& mainColor, const Color& /*secondColor*/) {
    ElementHost* run = Host();
    if (!run || !run->IsPlaying()) return;
    if (Renderer* r = balloonRender.Get())
        if (auto m = r->GetMaterial()) m->color = mainColor;
    if (ParticleSystem* burst = earnCoinFx.Get()) burst->startColor = mainColor;
    if (Renderer* r = textRender.Get())
        if (auto m = r->GetMaterial()) m->color = Color(1.0f, 1.0f, 1.0f, 1.0f);
}

// The balloon fades in both of its material slots, the label in its single one.
void BonusCoinElement::SetAlpha(float alpha) {
    SetMaterialAlpha(balloonRender.Get(), 0, alpha);
    SetMaterialAlpha(balloonRender.Get(), 1, alpha);
    SetMaterialAlpha(textRender.Get(), 0, alpha);
}

void BonusCoinElement::SetText(const std::string& text) {
    if (TextMesh* label = textMesh.Get()) label->text = text;
}

void BonusCoinElement::Init() {
    if (ParticleSystem* burst = earnCoinFx.Get()) burst->gameObject().SetActive(false);
    if (GameObject* m = model.Get()) m->SetActive(false);
}

void BonusCoinElement::OnHit(IPlayerCollider*) {
    ElementHost* run = Host();
    // The flag stops a second body part touching in the same step from starting the watch again.
    if (!run || run->RunFinished() || watching_) return;
    for (Collider* c : GetComponentsInChildren<Collider>()) c->SetEnabled(false);
    watching_ = true;
    // Judged at once, so a head already within reach is caught without waiting for the next frame.
    Update();
}

void BonusCoinElement::Update() {
    if (!watching_) return;
    ElementHost* run = Host();
    // Another balloon landed the run (or the run ended) while this one waited: nothing to pay.
    if (!run || run->RunFinished() || !run->IsPlaying()) {
        watching_ = false;
        return;
    }
    const Verdict verdict = Judge();
    if (verdict == Verdict::Undecided) return;
    // Cleared before the outcome is acted on, so each watch pays or lands at most once.
    watching_ = false;
    if (verdict == Verdict::Caught)
        Catch();
    else
        run->Land();
}

BonusCoinElement::Verdict BonusCoinElement::Judge() const {
    ElementHost* run = Host();
    Transform* runner = run ? run->Runner() : nullptr;
    const ParticleSystem* burst = earnCoinFx.Get();
    Transform* head = runner ? run->RunnerHead() : nullptr;
    // Without a head or a centre there is nothing to aim at: count it as a miss, so the bonus
    // still ends with the landing.
    if (!head || !burst) return Verdict::Missed;
    const Vector3 point = head->TransformPoint({0.0f, 0.5f, 0.0f});
    const Vector3 centre = burst->transform().Position();
    // Tested before the direction, so a centre that has just slipped behind the head still counts
    // while it is within radius.
    if (Vector3::Distance(point, centre) < radius) return Verdict::Caught;
    // The distance to the centre along the runner's forward direction. With a radius of 1.5 and a
    // centre 2 to the side, 4 ahead is undecided, and level with the head (0) is a miss, since the
    // gap can only widen from there while the runner moves forward.
    const float ahead = Vector3::Dot(centre - point, runner->Forward());
    return ahead > 0.0f ? Verdict::Undecided : Verdict::Missed;
}

void BonusCoinElement::Catch() {
    ElementHost* run = Host();
    // Raised even without a run, while the gems need one; the first catch of a level takes the
    // multiplier from 1 to 2.
    ++XCount.Get();
    if (run) run->AddGems(BONUS_GEM_VALUE);
    if (ParticleSystem* burst = earnCoinFx.Get()) CollectFx::Release(&burst->gameObject());
    if (Renderer* r = balloonRender.Get()) r->gameObject().SetActive(false);
    if (GameObject* m = model.Get()) m->transform().SetLocalPosition({0.0f, 0.04f, 1.2f});
    ElementRun::PlaySfx("DM-CGS-32", 0.5f);
}

void BonusCoinElement::Serialize(Archive& ar) {
    Element::Serialize(ar);
    ar.Field("model", model);
    ar.Field("earnCoinFx", earnCoinFx);
    ar.Field("textMesh", textMesh);
    ar.Field("balloonRender", balloonRender);
    ar.Field("textRender", textRender);
    ar.Field("radius", radius);
}

}  // namespace wob
