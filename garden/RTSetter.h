#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace wob {

class Material;
class Renderer;

// Shares one material's texture with another material when it starts: by default the first
// renderer's "_MainTex" becomes the second's "_WindTex" (the bend canvas feeding the grass).
class RTSetter final : public Component {
    WOB_COMPONENT(RTSetter)
public:
    Ref<Renderer> _meshRenderer;
    int _matIndex = 0;
    std::string _mainTexName = "_MainTex";
    Ref<Renderer> _meshRenderer1;
    int _matIndex1 = 0;
    std::string _mainTexName1 = "_WindTex";
    std::shared_ptr<Material> _mainMaterial;
    std::shared_ptr<Material> _mainMaterial1;

    void Start() override;
    void Serialize(Archive& ar) override;
};

}  // namespace wob
