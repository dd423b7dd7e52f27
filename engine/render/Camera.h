#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Texture.h"

namespace wob {

// What a camera does with its picture before drawing (numbers as content files write them).
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
enum class DepthTextureMode { None = 0, Depth = 1 };

// Looks along its object's +z (x right, y up) and draws the renderers whose object's layer is in
// `cullingMask`. Enabled cameras draw every frame by `depth` (lower first) onto the screen, or
// into `targetTexture` when one is set (those draw before the screen cameras).
//
// Screen points are pixels from the bottom-left corner of what the camera draws on (the screen,
// or its target texture), with z the distance in world units in front of the camera along its
// forward axis. Viewport points run 0..1 over the same area.
class Camera final : public Component {
    WOB_COMPONENT(Camera)
public:
    static constexpr const char* MAIN_TAG = "MainCamera";

    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.55f, 0.78f, 0.95f, 1.0f};
    int cullingMask = -1;  // one bit per layer; -1 is every layer
    float depth = 0.0f;
    bool orthographic = false;
    float fieldOfView = 60.0f;       // vertical, degrees
    float orthographicSize = 5.0f;   // half the view's height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    std::shared_ptr<RenderTexture> targetTexture;
    DepthTextureMode depthTextureMode = DepthTextureMode::None;

    // The first enabled camera on an active object tagged "MainCamera", in creation order.
    static Camera* Main();
    // Every enabled camera on an active object, in drawing order (target textures first, then
    // by depth; equal depths keep creation order).
    static std::vector<Camera*> AllCameras();
    // The same into `out`, reusing its room.
    static void AllCameras(std::vector<Camera*>& out);

    // Width over height of the drawing area, unless set with `SetAspect`.
    float Aspect() const;
    void SetAspect(float aspect) { aspectOverride_ = aspect; }
    void ResetAspect() { aspectOverride_ = 0.0f; }
    int PixelWidth() const;
    int PixelHeight() const;
    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask & (1 << layer)) != 0; }

    // Whether it draws only the interface layer, over the scene's cameras.
    bool DrawsInterfaceOnly() const;
    // The distance past which its picture shows nothing of a surface: the fog has covered it in
    // the very colour behind it (its sky, or a background of the fog's own colour), less than
    // half a step of an 8-bit colour away. Infinity where the fog does not hide things.
    float FogWall() const;

    Matrix4x4 ProjectionMatrix() const;
    Matrix4x4 WorldToCameraMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point (perspective), or straight ahead from it (ortho).
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3(screen, 0.0f)); }
    Ray ViewportPointToRay(const Vector3& viewport) const;

    void Serialize(Archive& ar) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float aspectOverride_ = 0.0f;
};

}  // namespace wob
