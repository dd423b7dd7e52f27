#pragma once
#include "engine/backend/sdl/Gl.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/FontAtlas.h"
#include "engine/backend/sdl/GlShaders.h"
#include "engine/render/Graphics.h"

namespace wob {

class Mesh;
class Texture;
class RenderTexture;
struct UiDrawList;

// Draws the renderer's frames with OpenGL 3.3 core: meshes with the soft lit shader, the sky,
// blob shadows, particles, 3D text and the screen interface. GPU copies of meshes and textures
// follow their change counters and are dropped some seconds after they were last drawn.
class GlRenderer final : public RenderOutput {
public:
    struct Stats {
        int views = 0;
        int drawCalls = 0;
        int triangles = 0;
        int uiItems = 0;
        int textureUploads = 0;  // pictures copied to the GPU (new, changed, or after the copy was dropped)
        int meshUploads = 0;     // meshes copied to the GPU, the same way
        int programsBuilt = 0;      // program variants built this frame
        int programsBuiltLate = 0;  // of those, the ones its draws asked for that `PreparePrograms` had not built
    };

    GlRenderer() = default;
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs the window's GL context current. False, with the reason in `error`, when a shader
    // does not build.
    bool Init(std::string& error);
    void SetDrawableSize(int width, int height);

    void BeginFrame(const RenderFrame& frame) override;
    void DrawView(const CameraView& view, const RenderFrame& frame) override;
    void DrawInterface(const RenderFrame& frame) override;
    void DrawOverlay(const RenderFrame& frame) override;
    void EndFrame(const RenderFrame& frame) override;

    const Stats& LastStats() const { return last_; }

    // Painted on frames with nothing to draw until the game's first picture (see `StartPicture`).
    void SetStartPicture(const StartPicture& picture) { startPicture_ = picture; }
    // Paints `picture` over the whole bound drawable of `width` × `height` pixels by clearing;
    // needs no shader, so it works before `Init`.
    static void PaintStartPicture(const StartPicture& picture, int width, int height);

    // Builds every program once as GLSL ES 3.00 (the same sources as the desktop build); needs
    // a context that accepts ES shaders. False with the driver's message.
    static bool CheckEsShaders(std::string& error);

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        unsigned version = 0;
        std::vector<std::pair<int, int>> ranges;  // first index and count, per sub-mesh
        std::vector<uint32_t> indices;            // kept for meshes small enough to batch
        // For meshes drawn on their own: a sphere (centre, radius) round each run of
        // `CLEAR_AIR_TRIANGLES` triangles of the index buffer, so a long mesh reaching into the
        // fog draws its nearer runs without it.
        std::vector<Vector4> runSpheres;
        Vector4 sphere;  // round all its vertices
        long long lastUsed = 0;
    };
    struct GpuTexture {
        GLuint texture = 0, framebuffer = 0, depth = 0;
        unsigned version = 0;
        long long lastUsed = 0;
    };
    struct SpriteVertex {
        float x, y, z, u, v, r, g, b, a;
    };
    struct FogUniforms {
        GLint color, params, skyLow, skyRise, skyTint;
    };
    struct LitUniforms {
        GLint model, viewProjection, normalMatrix, uvTransform, color, rim, cameraPosition, lightDirection, lightColor,
            ambient;
        FogUniforms fog;
    };
    struct SpriteUniforms {
        GLint viewProjection, cameraPosition;
        FogUniforms fog;
    };
    struct GrassUniforms {
        GLint bladeTiling, cutColor;
    };
    struct SkyUniforms {
        GLint inverseViewProjection, cameraPosition;
        FogUniforms fog;
    };
    // One built variant of a program and where its uniforms are (-1 for those it has not).
    struct GpuProgram {
        GLuint id = 0;
        LitUniforms lit{};  // Lit and Grass
        GrassUniforms grass{};
        SpriteUniforms sprite{};
        SkyUniforms sky{};
        unsigned long long viewStamp = 0;  // the view state (`litStamp_`, `spriteStamp_`) its uniforms hold
    };

    // The program of `kind` built as `variant`, made current; built on first use. Null when it
    // does not build (said once in the log).
    GpuProgram* UseProgram(ShaderKind kind, const ShaderVariant& variant);
    // Builds, before the frame draws anything, every program its views will ask for, then lets
    // the driver's compiler go (see `PreparePrograms` in the source). One the walk misses is
    // built when first asked for, as before.
    void PreparePrograms(const RenderFrame& frame);
    // True when the program was not built yet and is now (or failed to build).
    bool PrepareProgram(ShaderKind kind, const ShaderVariant& variant);
    // The lit (or lawn) program for this material in the current view, its view's uniforms set.
    // `clearAir`: what it draws lies wholly nearer than the fog starts (see `InClearAir`), so
    // the program leaves the fog out.
    GpuProgram* UseLitProgram(const Material& m, bool vertexColors, bool clearAir = false);
    // Whether the sphere (centre and radius in mesh units, moved by `model`) lies wholly where
    // the current view's fog leaves the colour as it is: nearer than the linear fog's start.
    bool InClearAir(const Matrix4x4& model, const Vector4& sphere) const;
    GpuMesh* MeshFor(const Mesh& mesh);
    // First index and index count of what `item` draws of its mesh's GPU copy.
    static std::pair<int, int> IndexRange(const GpuMesh& g, const DrawItem& item);
    GLuint TextureFor(const Texture& texture);
    GpuTexture* TargetFor(RenderTexture& target);
    void BindTarget(const CameraView& view);
    void DrawSky(const CameraView& view);
    void DrawMesh(const DrawItem& item);
    // The draws of one item: its run of indices in the parts that lie wholly in clear air and
    // the others, in index order (`clearAirRuns_`).
    void SplitByClearAir(const GpuMesh& g, const DrawItem& item, int first, int count);
    // A material's uniforms and textures for the lit (or lawn) program, with this model matrix.
    void UseMaterial(const GpuProgram& program, const Material& m, const Matrix4x4& model);
    // Small meshes with a plain material: collected in `batched_` and drawn by `DrawBatches`, one
    // draw per material, their vertices moved into the world on the CPU.
    static bool Batchable(const DrawItem& item);
    void DrawBatches();
    static void LitAttributes();
    // Leaves out the faces turned away from the camera of shapes wound as the generated ones;
    // `mirrored`: drawn with a matrix of negative determinant, which reverses the winding.
    static void CullBackFaces(bool mirrored);
    void DrawShadows(const CameraView& view);
    // Adds a 3D text's glyph quads to the sprite batch. Texts that follow one another in the
    // blended list share one draw while their glyphs stay on one page: their quads keep the
    // far-to-near order inside it, so the blending is the same.
    void DrawText(const DrawItem& item);
    void FlushText();
    void DrawParticles(const DrawItem& item, const CameraView& view);
    // The view lit meshes draw in from now on (`UseLitProgram` sets it on each program used).
    void UseLit(const CameraView& view, const RenderFrame& frame);
    void SetViewUniforms(const LitUniforms& u, const CameraView& view, const RenderFrame& frame);
    void BindTextureUnit(int unit, const std::shared_ptr<Texture>& texture, GLuint fallback);
    // The view sprites draw in from now on (`FlushSprites` picks the program for each batch).
    // `skyFog`: the view draws the sky, which the fog fades into.
    void UseSprite(const Matrix4x4& viewProjection, const Vector3& cameraPosition, bool fog, bool skyFog = false);
    void PushQuad(const Vector3 corners[4], const float uv[4][2], const Color& color);
    void FlushSprites(GLuint texture, int mode);
    void PaintInterface(const UiDrawList& list);
    // Decodes a text into `textLines_` (code points per line, without carriage returns).
    void SplitLines(const std::string& text);
    void CollectGarbage();

    bool ready_ = false;
    std::unordered_map<unsigned, GpuProgram> programs_;  // by kind and variant key
    GLuint currentProgram_ = 0;
    std::string programError_;  // why the last program that failed did not build
    bool builtProgram_ = false;  // this frame, so the compiler's tables can go again at its end
    bool preparing_ = false;     // in `PreparePrograms`
    unsigned long long stamp_ = 0;
    // The view lit meshes draw in.
    const CameraView* litView_ = nullptr;
    const RenderFrame* litFrame_ = nullptr;
    ShaderVariant litFog_;
    unsigned long long litStamp_ = 0;
    // Things wholly nearer than this are drawn without the fog, which leaves their colour as
    // it is there (0: the view's fog leaves nothing as it is).
    float clearAirWithin_ = 0.0f;
    struct ClearAirRun {
        int first, count;
        bool clear;
    };
    std::vector<ClearAirRun> clearAirRuns_;
    std::vector<char> batchClear_;
    // The view sprites draw in.
    Matrix4x4 spriteViewProjection_;
    Vector3 spriteCamera_;
    ShaderVariant spriteFog_;
    unsigned long long spriteStamp_ = 0;
    GLuint spriteVao_ = 0, spriteVbo_ = 0, skyVao_ = 0, skyVbo_ = 0, white_ = 0, black_ = 0;
    std::vector<SpriteVertex> batch_;
    GLuint textPage_ = 0;  // the glyph page of 3D text quads waiting in `batch_`, 0 for none
    std::vector<const DrawItem*> batched_;
    struct PreparedBatch {
        const Material* material;
        bool closed, colors;
    };
    std::vector<PreparedBatch> prepareBatches_;  // kept from frame to frame, so the walk allocates nothing
    std::vector<char> batchDone_;
    std::vector<float> batchLit_;
    std::vector<uint32_t> batchIndices_;
    GLuint batchVao_ = 0, batchVbo_ = 0, batchEbo_ = 0;
    struct TextLine {
        const uint32_t* begin;
        const uint32_t* end;
        int width;
    };
    // Kept from text to text, so drawing texts allocates nothing once they have been seen.
    std::vector<uint32_t> textCodes_;
    std::vector<TextLine> textLines_;
    FontLibrary fonts_;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    std::unordered_map<uint64_t, bool> reportedMeshes_;
    int drawableWidth_ = 1, drawableHeight_ = 1;
    long long frame_ = 0;
    Stats stats_;
    Stats last_;
    StartPicture startPicture_;
    bool gamePictureShown_ = false;
};

}  // namespace wob
