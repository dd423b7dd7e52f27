/*
 * Drives the player's figure through a run. Init picks the look first and then builds what depends
 * on it: effect colours, pools, and the lists that tie parts to renderers. After that, hits,
 * pickups and size changes end in the Connect and Disconnect overloads or in Resize, and the parts
 * still alive decide through UpdateAnimation which animation runs and whether the bubble shows.
 * The bubble is also read back as state: a hit shrinks the blob if the bubble is active.
 */
#include "blob/body/Blob.h"

#include "blob/body/BlobAnimator.h"
#include "blob/body/BlobMuscle.h"
#include "blob/body/BlobRenderer.h"
#include "blob/body/BlobRun.h"
#include "blob/body/JellyWobble.h"
#include "blob/body/SkinModel.h"
#include "blob/pool/CoolPool.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/device/Haptics.h"
#include "engine/math/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"
#include "progress/ShopManager.h"

namespace wob {

WOB_REGISTER(Blob);

void Blob::Serialize(Archive& ar) {
    ar.Field("explodeFX", explodeFX);
    ar.Field("splatFX", splatFX);
    ar.Field("increaseAnimation", increaseAnimation);
    ar.Field("decreaseAnimation", decreaseAnimation);
    ar.Field("growSize", growSize);
}

// ---- set-up ---------------------------------------------------------------------------------

void Blob::ChooseLook() {
    // Runs before Init looks for the animator and the parts, because it may swap the figure they
    // belong to. The built-in figure stays when there is no shop, when the default skin is worn,
    // or when the skin has no model.
    wob::SkinModel* builtIn = GetComponentInChildren<wob::SkinModel>();
    skinModel_ = builtIn;
    ShopManager* shop = ShopManager::Instance();
    if (!shop) return;
    const std::string skin = shop->CurrentSkin();
    if (skin == ShopManager::DEFAULT_SKIN) return;
    GameObject* model = shop->GetSkinModel(skin);
    if (!model) {
        // The worn skin has no model to show: keep the built-in figure rather than none.
        Log::Warning("Blob: no model for skin '" + skin + "'; the built-in look stays");
        return;
    }
    if (!builtIn) return;
    builtIn->gameObject().SetActive(false);
    GameObject* copy = Instantiate(*model, &transform());
    skinModel_ = copy ? copy->GetComponentInChildren<wob::SkinModel>() : nullptr;
    if (!skinModel_) Log::Warning("Blob: the model of skin '" + skin + "' has no SkinModel");
}

void Blob::ColourEffects() {
    // The bubble's see-through jelly is shared with the loose parts and gates on the road and
    // with the burst's droplets, so everything the blob can turn into looks alike.
    if (GameObject* bubble = bubbleModel.Get()) {
        if (Renderer* r = bubble->GetComponentInChildren<Renderer>(true)) {
            std::shared_ptr<Material> material = r->SharedMaterial();
            RunSetBubbleElementMaterial(material);
            if (GameObject* fx = explodeFX.Get(); fx && fx->transform().ChildCount() > 0)
                if (Renderer* fxr = fx->transform().GetChild(0)->gameObject().GetComponent<Renderer>())
                    fxr->SetSharedMaterial(material);
        }
    }
    const wob::SkinModel* skin = skinModel_.Get();
    const Color effect = skin ? skin->mainColor : Color(0, 0, 0, 1);
    if (GameObject* fx = explodeFX.Get())
        if (ParticleSystem* ps = fx->GetComponent<ParticleSystem>()) ps->startColor = effect;
    if (GameObject* splat = splatFX.Get())
        if (Renderer* r = splat->GetComponentInChildren<Renderer>(true))
            if (auto m = r->GetMaterial()) m->color = effect;
}

void Blob::FillPools() {
    CoolPool* pool = CoolPool::Instance();
    if (!pool) return;
    pool->Clear();
    pool->Init<GameObject>(EXPLODE_FX_TAG, explodeFX.Get(), EFFECT_POOL_SIZE);
    pool->Init<GameObject>(SPLAT_FX_TAG, splatFX.Get(), EFFECT_POOL_SIZE);
    // Nothing spawns the grow and shrink animations, so a figure without them is no fault.
    if (increaseAnimation) pool->Init<GameObject>(INCREASE_ANIMATION_TAG, increaseAnimation.Get(), EFFECT_POOL_SIZE);
    if (decreaseAnimation) pool->Init<GameObject>(DECREASE_ANIMATION_TAG, decreaseAnimation.Get(), EFFECT_POOL_SIZE);
}

void Blob::CollectParts() {
    blobRenderers.clear();
    blobMuscles.clear();
    muscles.clear();
    for (BlobRenderer* r : GetComponentsInChildren<BlobRenderer>()) blobRenderers.emplace_back(r);
    for (BlobMuscle* m : GetComponentsInChildren<BlobMuscle>()) blobMuscles.emplace_back(m);
    for (auto& ref : blobMuscles) {
        BlobMuscle* m = ref.Get();
        BlobRenderer* match = nullptr;
        for (auto& r : blobRenderers)
            if (r->type == m->type) match = r.Get();
        m->SetBlobRenderer(match);
        bool replaced = false;
        // One slot per type: with the parts ArmLeft a, Head, ArmLeft b, `muscles` ends as ArmLeft
        // with b, then Head, while `blobMuscles` holds the three.
        for (auto& [type, slot] : muscles)
            if (type == m->type) {
                slot = m;
                replaced = true;
            }
        if (!replaced) muscles.emplace_back(m->type, Ref<BlobMuscle>(m));
        m->Init(this);
    }
    for (int i = 0; i < BLOB_TYPE_COUNT; ++i) {
        const auto type = static_cast<BlobType>(i);
        BlobMuscle* m = Muscle(type);
        if (!m)
            Log::Warning(std::string("Blob '") + Name() + "': no body part " + EnumName(type));
        else if (!m->blobRenderer())
            Log::Warning(std::string("Blob '") + Name() + "': body part " + EnumName(type) + " has no renderer");
    }
}

// The order matters: the bubble comes from the chosen skin, ColourEffects needs that bubble, and
// it writes to the effect objects that FillPools then hands to the pool.
void Blob::Init() {
    dead_ = false;
    ChooseLook();
    const wob::SkinModel* skin = skinModel_.Get();
    bubbleModel = skin ? skin->bubble.Get() : nullptr;
    animator_ = GetComponentInChildren<BlobAnimator>();
    wobble_ = skin ? skin->GetComponent<JellyWobble>() : nullptr;
    ColourEffects();
    if (GameObject* bubble = bubbleModel.Get()) bubble->SetActive(false);
    FillPools();
    CollectParts();
}

BlobMuscle* Blob::Muscle(BlobType type) const {
    for (const auto& [t, m] : muscles)
        if (t == type) return m.Get();
    return nullptr;
}

// ---- parts ----------------------------------------------------------------------------------

void Blob::Disconnect(BlobType type) {
    BlobMuscle* m = Muscle(type);
    if (!m || !m->blobRenderer()) {
        Log::Error(std::string("Not found ") + EnumName(type));
        return;
    }
    m->Disconnect();
    UpdateAnimation();
    Haptics::Light();
}

void Blob::Connect(BlobType type) {
    BlobMuscle* m = Muscle(type);
    if (!m || !m->blobRenderer()) {
        Log::Error(std::string("Not found ") + EnumName(type));
        return;
    }
    m->Connect();
    UpdateAnimation();
}

void Blob::Disconnect(BlobMuscle* part) {
    if (!part) return;
    if (part->type == BlobType::Body) {
        // The body carries the figure: a hit there costs both arms and the head instead.
        Disconnect(BlobType::ArmLeft);
        Disconnect(BlobType::ArmRight);
        Disconnect(BlobType::Head);
    } else {
        // Goes by type, so what comes off is the part in that type's slot, which need not be
        // `part` itself when a type occurs twice.
        Disconnect(part->type);
    }
}

void Blob::UpdateAnimation() {
    bubbleOnly = false;
    auto attached = [this](BlobType t) {
        const BlobMuscle* m = Muscle(t);
        return m && m->alive;
    };
    // Legs decide first: two give run, one gives oneleg whatever else is missing. With none it is
    // crawl, and if the head and both arms are gone too, the bubble shows as well. Whether the
    // body is attached plays no part.
    const int legs = (attached(BlobType::LegLeft) ? 1 : 0) + (attached(BlobType::LegRight) ? 1 : 0);
    const char* trigger = "crawl";
    if (legs == 2) {
        trigger = "run";
    } else if (legs == 1) {
        trigger = "oneleg";
    } else if (!attached(BlobType::Head) && !attached(BlobType::ArmLeft) && !attached(BlobType::ArmRight)) {
        bubbleOnly = true;
    }
    if (BlobAnimator* a = animator_.Get()) a->SetTrigger(trigger);
    if (GameObject* bubble = bubbleModel.Get()) bubble->SetActive(bubbleOnly);
    if (BlobMuscle* body = Muscle(BlobType::Body))
        if (BlobRenderer* r = body->blobRenderer()) {
            if (bubbleOnly)
                r->Hide();
            else
                r->Show();
        }
}

// ---- size -----------------------------------------------------------------------------------

void Blob::Resize() {
    // The running tween is stopped so that two don't pull at the scale together. The target is the
    // full size, not a step, so quick changes in a row still end at the latest `currentSize`.
    resizeTween.Kill();
    resizeTween = Tweens::Scale(transform(), Vector3(currentSize, currentSize, currentSize), RESIZE_TIME);
}

void Blob::Knock(float squash, const Vector3& lean) {
    if (JellyWobble* w = wobble_.Get()) w->Knock(squash, lean);
}

void Blob::Increase(float size) {
    currentSize += size;
    Resize();
    Knock(RESIZE_BOUNCE, Vector3::zero);
}

void Blob::Increase() {
    // One call does one thing: with the head and a leg missing it takes two calls to bring both
    // back, and a third to grow.
    for (auto& ref : blobMuscles) {
        BlobMuscle* m = ref.Get();
        if (m && !m->alive) {
            Connect(m->type);
            return;
        }
    }
    Increase(growSize);
}

void Blob::Decrease(float amount) {
    currentSize -= amount;
    Resize();
    Knock(-RESIZE_BOUNCE, Vector3::zero);
    UpdateAnimation();
    // Strictly below: from 1.0, a loss of 0.25 leaves 0.75 and the blob lives; a second one leaves
    // 0.5 and it dies.
    if (currentSize < DEATH_SIZE && !dead_) Die();
}

void Blob::Die() {
    // Once: a second death would open the lose screen again.
    dead_ = true;
    // A copy, so the loop holds even if taking a part off were to change `muscles`. The call by
    // type, unlike BubbleMode's call by part, takes the body off too.
    const auto parts = muscles;
    for (const auto& [type, m] : parts) Disconnect(type);
    // Has to follow the loop, because losing the last limb makes UpdateAnimation switch the bubble
    // on.
    if (GameObject* bubble = bubbleModel.Get()) bubble->SetActive(false);
    RunLose();
}

void Blob::Decrease(IPlayerCollider* collider) {
    // Null for a collider that is not a BlobMuscle: the blob is then thrown straight back and
    // loses no part.
    auto* part = dynamic_cast<BlobMuscle*>(collider);
    // Thrown back, and away from the side that was hit.
    const float side = part ? part->transform().LocalPosition().x : 0.0f;
    // Within 0.05 of the middle counts as no side. A part at x = 0.2 gives a lean of (-90, 0,
    // -120).
    Knock(-HIT_SQUASH, Vector3(side > 0.05f ? -HIT_LEAN_SIDE : side < -0.05f ? HIT_LEAN_SIDE : 0.0f, 0.0f, -HIT_LEAN_BACK));
    if (part) Disconnect(part);
    // Asked after the part is gone: the hit that takes the last limb has just switched the bubble
    // on, so that same hit shrinks the blob as well.
    if (GameObject* bubble = bubbleModel.Get(); bubble && bubble->ActiveInHierarchy()) Decrease(growSize);
    PlayHitEffects();
}

void Blob::PlayHitEffects() {
    CoolPool* pool = CoolPool::Instance();
    if (!pool) return;
    const Vector3 at = transform().Position();
    if (GameObject* burst = pool->Spawn(EXPLODE_FX_TAG)) {
        burst->transform().SetPosition(at);
        pool->Despawn(EXPLODE_FX_TAG, burst, EXPLODE_FX_LIFETIME);
    }
    // The mark stays where the hit happened; the pool is cleared at the next run's set-up.
    if (GameObject* splat = pool->Spawn(SPLAT_FX_TAG)) {
        Transform& t = splat->transform();
        t.SetRotation(Quaternion::FromToRotation(Vector3::up, transform().Up()));
        t.SetRotation(Quaternion::AngleAxis(Random::Range(0.0f, 360.0f), Vector3::up) * t.Rotation());
        t.SetPosition(at);
    }
}

// ---- finish ---------------------------------------------------------------------------------

void Blob::BubbleMode() {
    const auto parts = muscles;
    // Goes by part, so the body rule holds and the body stays on; its entry calls for both arms
    // and the head in addition to their own turns.
    for (const auto& [type, m] : parts)
        if (BlobMuscle* part = m.Get()) Disconnect(part);
}

void Blob::HumanMode() {
    const auto parts = muscles;
    // Connect is called for attached parts as well, and the animation is worked out anew after
    // each one that has a renderer.
    for (const auto& [type, m] : parts) Connect(type);
}

}  // namespace wob
