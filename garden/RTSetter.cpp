/*
 * Looks up two materials by renderer and index and hands the first one's texture to the second,
 * once, in Start. There is no per-frame update, so a different texture set on the first material
 * later is not passed on.
 */
#include "garden/RTSetter.h"

#include "engine/core/Archive.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace wob {

WOB_REGISTER(RTSetter);

void RTSetter::Serialize(Archive& ar) {
    ar.Field("_meshRenderer", _meshRenderer);
    ar.Field("_matIndex", _matIndex);
    ar.Field("_mainTexName", _mainTexName);
    ar.Field("_meshRenderer1", _meshRenderer1);
    ar.Field("_matIndex1", _matIndex1);
    ar.Field("_mainTexName1", _mainTexName1);
}

namespace {
std::shared_ptr<Material> MaterialOf(Renderer* renderer, int index) {
    // An unset renderer or an index outside its material list gives null, which Start reports as a
    // missing material.
    if (!renderer || index < 0 || static_cast<size_t>(index) >= renderer->materials.size()) return nullptr;
    return renderer->materials[static_cast<size_t>(index)];
}
}  // namespace

void RTSetter::Start() {
    _mainMaterial = MaterialOf(_meshRenderer.Get(), _matIndex);
    _mainMaterial1 = MaterialOf(_meshRenderer1.Get(), _matIndex1);
    if (!_mainMaterial || !_mainMaterial1) {
        Log::Warning("RTSetter on '" + Name() + "' is missing a renderer or material; nothing is shared");
        return;
    }
    _mainMaterial1->SetTexture(_mainTexName1, _mainMaterial->GetTexture(_mainTexName));
}

}  // namespace wob
