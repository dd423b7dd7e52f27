#pragma once
#include <string>

#include "blob/element/Element.h"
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
class BonusCoinElement final : public Element {
    WOB_COMPONENT(BonusCoinElement)
public:
    static constexpr int BONUS_GEM_VALUE = 10;
    // The multiplier reached on this stage; the run controller puts it back to 1 each level.
    static inline int XCount = 1;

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

    void Init() override;
    void OnHit(IPlayerCollider* collider) override;
    void Serialize(Archive& ar) override;

protected:
    void ManualValidate() override { Init(); }
};

}  // namespace wob
