#pragma once
#include <string>

#include "blob/element/Element.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace wob {

class GameObject;
class ParticleSystem;
class Renderer;
class TextMesh;

// A multiplier balloon of the bonus stage. Caught at its centre (the point half a unit above
// the runner's head passes within `radius` of it) it raises the finish multiplier and pays 10
// gems; touched farther out it ends the bonus with the landing.
//
// The body touches the balloon well before the head reaches its centre, so a touch starts a
// watch rather than a verdict: the balloon is caught as soon as the head point comes within
// `radius`, and missed once the head point has drawn level with the centre without doing so.
class BonusCoinElement final : public Element {
    WOB_COMPONENT(BonusCoinElement)
public:
    static constexpr int BONUS_GEM_VALUE = 10;
    // The multiplier reached on this stage; the run controller puts it back to 1 each level.
    static inline EngineLocal<int> XCount{"BonusCoinElement.XCount", 1};

    Ref<GameObject> model;
    // The burst; its position is also the balloon's centre.
    Ref<ParticleSystem> earnCoinFx;
    Ref<TextMesh> textMesh;
    // The balloon itself (two materials).
    Ref<Renderer> balloonRender;
    Ref<Renderer> textRender;
    float radius = 1.5f;

    // While playing: the balloon and its burst take `mainColor`, the label turns white.
    void SetColor(const Color& mainColor, const Color& secondColor);
    // Fades balloon and label together (the stage fades balloons in by distance).
    void SetAlpha(float alpha);
    void SetText(const std::string& text);
    // Touched, and the head point's closest pass is still to come.
    bool Watching() const { return watching_; }

    void Init() override;
    void OnHit(IPlayerCollider* collider) override;
    void Update() override;
    void Serialize(Archive& ar) override;

protected:
    void ManualValidate() override { Init(); }

private:
    enum class Verdict { Caught, Missed, Undecided };
    // Where the head point stands against the centre right now.
    Verdict Judge() const;
    void Catch();
    // Touched and waiting for the head point's closest pass.
    bool watching_ = false;
};

}  // namespace wob
