#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

namespace wob {

class Renderer;
class Light;
class Mesh;
class Material;
class ParticleSystem;
class TextMesh;

// Components of one kind that are enabled on active objects, in the order they were enabled.
// A level build enables thousands at once: whether one is already listed is answered by an
// open-addressed set of the members (linear probing, at most half full), not a walk of the list.
template <class T>
class ComponentList {
public:
    void Add(T* c) {
        if (!c || Contains(c)) return;
        if ((items_.size() + 1) * 2 > slots_.size()) Rehash(std::max<size_t>(16, slots_.size() * 2));
        slots_[SlotOf(c)] = c;
        items_.push_back(c);
    }
    void Remove(T* c) {
        if (!c || !Contains(c)) return;
        EraseSlot(SlotOf(c));
        items_.erase(std::find(items_.begin(), items_.end(), c));
    }
    const std::vector<T*>& Items() const { return items_; }

private:
    bool Contains(const T* c) const { return !slots_.empty() && slots_[SlotOf(c)] == c; }
    size_t Home(const T* c) const {
        auto key = reinterpret_cast<std::uintptr_t>(c);
        key ^= key >> 17;
        key *= 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(key >> 20) & (slots_.size() - 1);
    }
    // Where `c` is, or the empty slot where it would go.
    size_t SlotOf(const T* c) const {
        size_t i = Home(c);
        while (slots_[i] && slots_[i] != c) i = (i + 1) & (slots_.size() - 1);
        return i;
    }
    // Empties slot `i` and moves up the entries after it that would no longer be found.
    void EraseSlot(size_t i) {
        const size_t mask = slots_.size() - 1;
        slots_[i] = nullptr;
        for (size_t j = (i + 1) & mask; slots_[j]; j = (j + 1) & mask) {
            const size_t home = Home(slots_[j]);
            // Entry j may stay unless the emptied slot lies on its way from home to j.
            if (((j - home) & mask) >= ((j - i) & mask)) {
                slots_[i] = slots_[j];
                slots_[j] = nullptr;
                i = j;
            }
        }
    }
    void Rehash(size_t capacity) {
        slots_.assign(capacity, nullptr);
        for (T* c : items_) slots_[SlotOf(c)] = c;
    }

    std::vector<T*> items_;
    std::vector<T*> slots_;  // the members by hash; null is empty
};

// One thing a camera draws. Meshes draw one sub-mesh with one material; texts and particle
// systems draw themselves.
struct DrawItem {
    enum class Kind { Mesh, Text, Particles };
    Kind kind = Kind::Mesh;
    const Renderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    // The run of the sub-mesh's triangles to draw: a long mesh draws only the runs of its
    // pieces (`Mesh::Pieces`) the camera can see. -1: all of them.
    int firstTriangle = 0;
    int triangleCount = -1;
    const Material* material = nullptr;
    const TextMesh* text = nullptr;
    const ParticleSystem* particles = nullptr;
    Matrix4x4 model = Matrix4x4::identity;
    float distance = 0.0f;  // from the camera to the centre of the item's bounds
    int queue = 0;
    int order = 0;  // found order: breaks ties in the drawing order
};

// A round soft shadow on the ground under a renderer that casts one.
struct ShadowSpot {
    Vector3 position;      // on the ground
    float radius = 0.5f;
    float strength = 0.5f;  // 0..1, weaker the higher the object floats
};

// What one camera draws this frame, in drawing order.
struct CameraView {
    const Camera* camera = nullptr;
    RenderTexture* target = nullptr;  // null: the screen
    int width = 0;                    // pixels of the area drawn on
    int height = 0;
    Matrix4x4 view = Matrix4x4::identity;
    Matrix4x4 projection = Matrix4x4::identity;
    Vector3 position;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor;
    // An interface camera (culling mask exactly the interface layer) draws over the canvas.
    bool overInterface = false;
    std::vector<DrawItem> opaque;   // by queue, then near to far
    std::vector<DrawItem> blended;  // by queue, then far to near
    std::vector<ShadowSpot> shadows;
};

// The frame's views plus the scene-wide lighting they share.
struct RenderFrame {
    int screenWidth = 0;
    int screenHeight = 0;
    bool hasLight = false;
    Vector3 lightDirection{0.0f, -1.0f, 0.0f};  // the way the light travels
    Color lightColor = Color::white;            // colour × intensity
    Color ambient;
    std::vector<CameraView> views;
};

// Draws frames for real (the window backend's OpenGL output). Headless there is none.
class RenderOutput {
public:
    virtual ~RenderOutput() = default;
    virtual void BeginFrame(const RenderFrame&) {}
    virtual void DrawView(const CameraView&, const RenderFrame&) {}
    // The screen interface, between the scene cameras and the interface cameras.
    virtual void DrawInterface(const RenderFrame&) {}
    // Last of all, over the interface cameras too: messages to the player (toasts).
    virtual void DrawOverlay(const RenderFrame&) {}
    virtual void EndFrame(const RenderFrame&) {}
};

// The renderer's model of the scene: every enabled renderer, camera, light, 3D text and
// particle system, and the frame step that turns them into camera views (render phase: cameras
// by depth, then the interface, then the interface cameras).
class Graphics final : public EngineService {
public:
    static constexpr int UI_LAYER = 5;
    // A mesh's simpler form (`Mesh::Lods`) is drawn while it strays from the mesh by less than
    // this share of a pixel on screen (more where the fog fades it): its outline and shading
    // stay as they were.
    static constexpr float LOD_PIXELS = 0.1f;

    explicit Graphics(Engine& engine);
    ~Graphics() override;

    static Graphics& Of(Engine& engine) { return engine.Service<Graphics>(); }
    // The current engine's, without creating one.
    static Graphics* Find();

    ComponentList<Renderer> renderers;
    ComponentList<Camera> cameras;
    ComponentList<Light> lights;
    ComponentList<TextMesh> texts;
    ComponentList<ParticleSystem> particles;

    // Copies `source`'s picture into `target` on the CPU (giving it random write), scaled to the
    // target's size by nearest pixel. A source without a CPU picture (one only a camera draws)
    // leaves the target transparent black. False, logged once, in that case.
    static bool Blit(const Texture& source, RenderTexture& target);

    // Null goes back to drawing nothing (headless).
    void SetOutput(std::unique_ptr<RenderOutput> output);
    RenderOutput* Output() { return output_.get(); }

    // What every camera sees now, in drawing order. Things the camera cannot show are left out:
    // outside its view, or past the distance where the fog hides them in the colour behind.
    RenderFrame BuildFrame() const;
    // Headless runs build no frames unless asked to (tests that check what would be drawn).
    void SetRecording(bool on) { recording_ = on; }
    // The last frame drawn or recorded; its pointers are good until objects change.
    const RenderFrame& LastFrame() const { return last_; }
    long long FramesRendered() const { return framesRendered_; }

private:
    void RenderNow();
    // Fills `frame` in place, reusing its views' lists.
    void BuildFrameInto(RenderFrame& frame) const;
    void BuildView(const Camera& camera, CameraView& view) const;

    Engine& engine_;
    HookId hook_;
    std::unique_ptr<RenderOutput> output_;
    RenderFrame last_;
    RenderFrame next_;  // built while `last_` is still readable, then swapped
    mutable std::vector<Camera*> camerasScratch_;
    mutable std::vector<Bounds> castersScratch_, groundsScratch_;
    bool recording_ = false;
    long long framesRendered_ = 0;
};

}  // namespace wob
