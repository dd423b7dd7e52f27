/*
 * Four independent scene components, each acting through one camera or picture and quietly doing
 * nothing when that is absent.
 */
#include "app/dressing/SceneBehaviours.h"

#include <string>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace wob {

WOB_REGISTER(BillboardObject);
WOB_REGISTER(CustomCursor);
WOB_REGISTER(EnableDepth);
WOB_REGISTER(SpritePainter);

void BillboardObject::Update() {
    // Copies the camera's rotation instead of aiming at its position, so such objects stay
    // parallel to the picture plane.
    if (Camera* main = Camera::Main()) transform().SetRotation(main->transform().Rotation());
}

void CustomCursor::Serialize(Archive& ar) { ar.Field("customCursor", customCursor); }

void CustomCursor::Awake() {
    if (Transform* cursor = customCursor.Get()) cursor->gameObject().SetActive(false);
}

void CustomCursor::Update() {
    // Moved even while hidden, so the picture is already at the mouse when it is shown.
    if (Transform* cursor = customCursor.Get()) cursor->SetPosition(Input::MousePosition());
}

void EnableDepth::Start() {
    // Looked up anew here, replacing whatever `cam` held.
    cam = GetComponent<Camera>();
    if (Camera* camera = cam.Get()) camera->depthTextureMode = DepthTextureMode::Depth;
}

void SpritePainter::Start() {
    _sr = GetComponent<Image>();
    const Image* image = _sr.Get();
    // Image, sprite and texture may each be missing; then nothing is logged.
    const Texture2D* texture = image && image->sprite ? image->sprite->texture.get() : nullptr;
    if (!texture) return;
    Log::Info(std::to_string(texture->Width()));
    Log::Info(std::to_string(texture->Height()));
}

}  // namespace wob
