#include "engine/backend/sdl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/backend/sdl/GlShaders.h"
#include "engine/backend/sdl/MipLevels.h"
#include "engine/log/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"

namespace wob {

namespace {

constexpr int kLitFloats = 12;          // position 3, normal 3, uv 2, colour 4
constexpr long long kKeepFrames = 600;  // unused GPU copies go after about ten seconds
constexpr int kTextPixels = 64;         // 3D text is rasterised at this size and scaled
// Meshes of up to this many vertices with a plain material are drawn together with the others
// of their material (boxes, small balls: most of the scenery).
constexpr int kBatchVertices = 64;
// A mesh drawn on its own is told apart into runs of this many triangles by whether they lie in
// clear air (see `InClearAir`).
constexpr int CLEAR_AIR_TRIANGLES = 32;

void FindFog(GLuint p, auto& u) {
    u.color = glGetUniformLocation(p, "uFogColor");
    u.params = glGetUniformLocation(p, "uFogParams");
    u.skyLow = glGetUniformLocation(p, "uSkyLow");
    u.skyRise = glGetUniformLocation(p, "uSkyRise");
    u.skyTint = glGetUniformLocation(p, "uSkyTint");
}

// The fog a view's programs are built for: `on` when the view takes fog at all, `sky` when it
// draws the sky, which the fog then fades into.
ShaderVariant FogVariant(bool on, bool sky) {
    ShaderVariant v;
    v.fogMode = on && RenderSettings::fog ? static_cast<int>(RenderSettings::fogMode.Get()) : 0;
    v.fogSky = sky && v.fogMode != 0;
    return v;
}

// The fog every program of `view` is built with: its lit meshes', its sprites' and its sky's.
ShaderVariant ViewFog(const CameraView& view) {
    return FogVariant(!view.overInterface, view.clearFlags == CameraClearFlags::Skybox);
}

ShaderKind LitKind(const Material& m) { return m.shader == "Grass" ? ShaderKind::Grass : ShaderKind::Lit; }

// The variant a material's meshes are drawn with in a view whose programs take `fog`.
ShaderVariant LitVariant(ShaderVariant fog, const Material& m, bool vertexColors) {
    fog.lit = !m.unlit;
    fog.textured = m.mainTexture != nullptr;
    fog.vertexColor = vertexColors;
    return fog;
}

// Whether a view whose programs take `fog` draws what lies nearer than the fog's start with
// the lit programs' variants without fog (see `GlRenderer::InClearAir`).
bool HasClearAir(const ShaderVariant& fog) { return fog.fogMode == static_cast<int>(FogMode::Linear); }

ShaderVariant SpriteVariant(ShaderVariant fog, int mode) {
    fog.spriteMode = mode;
    return fog;
}

// How much of the fog's colour the sky takes where there is fog.
constexpr float SKY_FOG_TINT = 0.25f;

// The fog the sky of `view` is drawn with.
ShaderVariant SkyFog(const CameraView& view) { return FogVariant(!view.overInterface, true); }

// The sky's colour toward a height y as low + rise · (up share) of y, shaded and tinted (see the
// shaders' SkyColor).
struct SkyTerms {
    Vector3 low, rise, tint;
};

// `fogged`: the sky takes the fog's tint.
SkyTerms SkyTermsFor(bool fogged) {
    const Color& c = RenderSettings::fogColor;
    const Color& top = RenderSettings::skyTopColor;
    const Color& horizon = RenderSettings::skyHorizonColor;
    const float tint = fogged ? SKY_FOG_TINT : 0.0f, keep = 1.0f - tint;
    return {Vector3(horizon.r, horizon.g, horizon.b) * keep,
            Vector3(top.r - horizon.r, top.g - horizon.g, top.b - horizon.b) * keep, Vector3(c.r, c.g, c.b) * tint};
}

// The sky below this height is one flat colour: low times this shade, plus the tint (SkyColor's
// shade, clamp(1 + 0.6 y, 0.8, 1), bottoms out there and the up share is 0).
constexpr float SKY_FLAT_BELOW = -1.0f / 3.0f;
constexpr float SKY_FLAT_SHADE = 0.8f;

// The lowest pixel row (0 at the bottom) from which the sky shader has to draw a view of
// `height` rows; below it the sky is its flat colour. `height` when it is flat everywhere. The ray
// toward a screen point is C + x X + y Y (x, y from -1 to 1), the sky program's rays, and along a
// row the ray's height peaks at an end or at one point found in closed form, so each row is
// checked exactly; rows are stepped through a few at a time with a margin for the rows between.
int SkyBandBottom(const Matrix4x4& inverseViewProjection, const Vector3& camera, int height) {
    constexpr int STEP = 8;
    constexpr float MARGIN = 0.02f;
    if (height < 8 * STEP) return 0;
    auto ray = [&](float x, float y) {
        const Vector4 p = inverseViewProjection * Vector4(x, y, 1.0f, 1.0f);
        return p.Xyz() / p.w - camera;
    };
    const Vector3 r0 = ray(-1.0f, -1.0f);
    const Vector3 dx = (ray(3.0f, -1.0f) - r0) * 0.25f, dy = (ray(-1.0f, 3.0f) - r0) * 0.25f;
    const Vector3 centre = r0 + dx + dy;
    auto up = [](const Vector3& r) {
        const float m = r.Magnitude();
        return m > 0.0f ? r.y / m : 1.0f;
    };
    const float limit = SKY_FLAT_BELOW - MARGIN;
    const float xx = Vector3::Dot(dx, dx);
    for (int row = 0; row < height; row += STEP) {
        const float y = (static_cast<float>(row) + 0.5f) / static_cast<float>(height) * 2.0f - 1.0f;
        const Vector3 p = centre + dy * y;
        float best = std::max(up(p - dx), up(p + dx));
        // d/dx of (p.y + x dx.y) / |p + x dx| is zero where x (dx.y p·dx - p.y |dx|²) = p.y p·dx - dx.y |p|².
        const float px = Vector3::Dot(p, dx), den = dx.y * px - p.y * xx;
        if (std::fabs(den) > 1e-12f) {
            const float x = (p.y * px - dx.y * p.SqrMagnitude()) / den;
            if (x > -1.0f && x < 1.0f) best = std::max(best, up(p + dx * x));
        }
        if (best > limit) return std::max(0, row - STEP);
    }
    return height;
}

// `fogged`: the program is built with fog (the sky then takes the fog's tint).
void SetFog(const auto& u, bool fogged) {
    const Color& c = RenderSettings::fogColor;
    glUniform4f(u.color, c.r, c.g, c.b, c.a);
    // Linear fog as a slope and an offset in the distance; a zero span is a hard wall (clear
    // before the end, fog from it on).
    const float start = RenderSettings::fogStartDistance, end = RenderSettings::fogEndDistance;
    const float span = end - start;
    constexpr float WALL = 1e30f;
    const float slope = std::fabs(span) < 1e-6f ? -WALL : -1.0f / span;
    const float offset = std::fabs(span) < 1e-6f ? end * WALL : end / span;
    glUniform3f(u.params, slope, offset, RenderSettings::fogDensity);
    const SkyTerms sky = SkyTermsFor(fogged);
    glUniform3f(u.skyLow, sky.low.x, sky.low.y, sky.low.z);
    glUniform3f(u.skyRise, sky.rise.x, sky.rise.y, sky.rise.z);
    glUniform3f(u.skyTint, sky.tint.x, sky.tint.y, sky.tint.z);
}

void GetLit(GLuint p, auto& u) {
    u.model = glGetUniformLocation(p, "uModel");
    u.viewProjection = glGetUniformLocation(p, "uViewProjection");
    u.normalMatrix = glGetUniformLocation(p, "uNormalMatrix");
    u.uvTransform = glGetUniformLocation(p, "uUvTransform");
    u.color = glGetUniformLocation(p, "uColor");
    u.rim = glGetUniformLocation(p, "uRim");
    u.cameraPosition = glGetUniformLocation(p, "uCameraPosition");
    u.lightDirection = glGetUniformLocation(p, "uLightDirection");
    u.lightColor = glGetUniformLocation(p, "uLightColor");
    u.ambient = glGetUniformLocation(p, "uAmbient");
    FindFog(p, u.fog);
}

unsigned ProgramKey(ShaderKind kind, const ShaderVariant& variant) {
    return static_cast<unsigned>(kind) << 16 | variant.Key();
}

}  // namespace

GlRenderer::~GlRenderer() {
    if (!ready_) return;
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [id, t] : textures_) {
        if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        glDeleteTextures(1, &t.texture);
    }
    glDeleteVertexArrays(1, &batchVao_);
    glDeleteBuffers(1, &batchVbo_);
    glDeleteBuffers(1, &batchEbo_);
    glDeleteVertexArrays(1, &spriteVao_);
    glDeleteBuffers(1, &spriteVbo_);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteBuffers(1, &skyVbo_);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &black_);
    for (auto& [key, p] : programs_)
        if (p.id) glDeleteProgram(p.id);
}

bool GlRenderer::Init(std::string& error) {
    // The interface's programs are built now, so a driver that cannot build ours says so at once;
    // the others are built as the frames first ask for them.
    for (int mode : {0, GLYPH_SPRITE_MODE, 3}) {
        ShaderVariant v;
        v.spriteMode = mode;
        if (!UseProgram(ShaderKind::Sprite, v)) {
            error = programError_;
            return false;
        }
    }

    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, r)));

    glGenVertexArrays(1, &batchVao_);
    glGenBuffers(1, &batchVbo_);
    glGenBuffers(1, &batchEbo_);
    glBindVertexArray(batchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchEbo_);
    LitAttributes();

    const float tri[] = {-1, -1, 3, -1, -1, 3};  // one triangle over the whole view
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255}, black[4] = {0, 0, 0, 255};
    for (auto [texture, pixel] : {std::pair{&white_, white}, std::pair{&black_, black}}) {
        glGenTextures(1, texture);
        glBindTexture(GL_TEXTURE_2D, *texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    ready_ = true;
    return true;
}

bool GlRenderer::CheckEsShaders(std::string& error) {
    for (ShaderKind k : ALL_SHADER_KINDS)
        for (const ShaderVariant& v : AllShaderVariants(k)) {
            GLuint p = BuildProgram(k, v, true, error);
            if (!p) {
                error = "kind " + std::to_string(static_cast<int>(k)) + " variant " + std::to_string(v.Key()) + ": " + error;
                return false;
            }
            glDeleteProgram(p);
        }
    return true;
}

GlRenderer::GpuProgram* GlRenderer::UseProgram(ShaderKind kind, const ShaderVariant& variant) {
    const ShaderVariant v = VariantForKind(kind, variant);
    auto [it, added] = programs_.try_emplace(ProgramKey(kind, v));
    GpuProgram& p = it->second;
    if (added) {
        p.id = BuildProgram(kind, v, GL_ES_CONTEXT, programError_);
        builtProgram_ = true;
        ++stats_.programsBuilt;
        if (!preparing_) ++stats_.programsBuiltLate;
        if (!p.id) {
            Log::Error("A shader program (kind " + std::to_string(static_cast<int>(kind)) + ", variant " +
                       std::to_string(v.Key()) + ") does not build; what it draws is left out: " + programError_);
        } else {
            GetLit(p.id, p.lit);
            p.grass.bladeTiling = glGetUniformLocation(p.id, "uBladeTiling");
            p.grass.cutColor = glGetUniformLocation(p.id, "uCutColor");
            p.sprite.viewProjection = glGetUniformLocation(p.id, "uViewProjection");
            p.sprite.cameraPosition = glGetUniformLocation(p.id, "uCameraPosition");
            FindFog(p.id, p.sprite.fog);
            p.sky.inverseViewProjection = glGetUniformLocation(p.id, "uInverseViewProjection");
            p.sky.cameraPosition = glGetUniformLocation(p.id, "uCameraPosition");
            FindFog(p.id, p.sky.fog);
            // Texture units never change.
            glUseProgram(p.id);
            currentProgram_ = p.id;
            glUniform1i(glGetUniformLocation(p.id, "uTexture"), 0);
            glUniform1i(glGetUniformLocation(p.id, "uNoGrass"), 1);
            glUniform1i(glGetUniformLocation(p.id, "uWind"), 2);
        }
    }
    if (!p.id) return nullptr;
    if (currentProgram_ != p.id) {
        glUseProgram(p.id);
        currentProgram_ = p.id;
    }
    return &p;
}

bool GlRenderer::PrepareProgram(ShaderKind kind, const ShaderVariant& variant) {
    if (programs_.count(ProgramKey(kind, VariantForKind(kind, variant)))) return false;
    UseProgram(kind, variant);
    return true;
}

void GlRenderer::PreparePrograms(const RenderFrame& frame) {
    bool built = false;
    preparing_ = true;
    for (const CameraView& view : frame.views) {
        const ShaderVariant fog = ViewFog(view);
        // A lit material's meshes may be drawn on either side of the fog's start.
        auto prepareLit = [&](const Material& m, bool colors) {
            built |= PrepareProgram(LitKind(m), LitVariant(fog, m, colors));
            if (HasClearAir(fog)) built |= PrepareProgram(LitKind(m), LitVariant(ShaderVariant{}, m, colors));
        };
        // Small meshes share one draw per material (and closedness), which takes vertex colours
        // when any of them has them.
        prepareBatches_.clear();
        for (const DrawItem& item : view.opaque) {
            const bool colors = item.mesh->HasValidColors();
            if (!Batchable(item)) {
                prepareLit(*item.material, colors);
                continue;
            }
            auto same = [&](const PreparedBatch& b) { return b.material == item.material && b.closed == item.mesh->closed; };
            auto at = std::find_if(prepareBatches_.begin(), prepareBatches_.end(), same);
            if (at == prepareBatches_.end())
                prepareBatches_.push_back({item.material, item.mesh->closed, colors});
            else
                at->colors = at->colors || colors;
        }
        for (const PreparedBatch& b : prepareBatches_) prepareLit(*b.material, b.colors);
        if (view.clearFlags == CameraClearFlags::Skybox) built |= PrepareProgram(ShaderKind::Sky, SkyFog(view));
        if (!view.shadows.empty()) built |= PrepareProgram(ShaderKind::Sprite, SpriteVariant(fog, 1));
        for (const DrawItem& item : view.blended) {
            switch (item.kind) {
                case DrawItem::Kind::Mesh:
                    prepareLit(*item.material, item.mesh->HasValidColors());
                    break;
                case DrawItem::Kind::Text:
                    if (!item.text->text.empty()) built |= PrepareProgram(ShaderKind::Sprite, SpriteVariant(fog, GLYPH_SPRITE_MODE));
                    break;
                case DrawItem::Kind::Particles:
                    if (!item.particles->Particles().empty()) built |= PrepareProgram(ShaderKind::Sprite, SpriteVariant(fog, 1));
                    break;
            }
        }
    }
    preparing_ = false;
    if (!built) return;
    // Let go of the compiler now rather than at the end of the frame: the memory its tables
    // took is then free again for the pictures, meshes and driver state the frame goes on to
    // make, instead of those coming on top of it.
    ReleaseShaderCompiler();
    builtProgram_ = false;
}

void GlRenderer::SetDrawableSize(int width, int height) {
    drawableWidth_ = std::max(1, width);
    drawableHeight_ = std::max(1, height);
    fonts_.FitPagesTo(drawableHeight_);
}

// ---------------------------------------------------------------- GPU copies

// The lit program's vertex layout, on the bound vertex array and array buffer.
void GlRenderer::LitAttributes() {
    const GLsizei stride = kLitFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
}

GlRenderer::GpuMesh* GlRenderer::MeshFor(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.Id()];
    g.lastUsed = frame_;
    if (g.vao && g.version == mesh.Version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        LitAttributes();
    }
    g.version = mesh.Version();
    ++stats_.meshUploads;
    const auto& v = mesh.Vertices();
    const bool normals = mesh.HasValidNormals(), uv = mesh.HasValidUv(), colors = mesh.HasValidColors();
    std::vector<float> data;
    data.reserve(v.size() * kLitFloats);
    for (size_t i = 0; i < v.size(); ++i) {
        const Vector3 n = normals ? mesh.Normals()[i] : Vector3::up;
        const Vector2 t = uv ? mesh.Uv()[i] : Vector2();
        const Color c = colors ? mesh.Colors()[i] : Color::white;
        data.insert(data.end(), {v[i].x, v[i].y, v[i].z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a});
    }
    std::vector<uint32_t> indices;
    g.ranges.clear();
    bool dropped = false;
    const int count = mesh.VertexCount();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const auto& tri = mesh.GetTriangles(s);
        const int first = static_cast<int>(indices.size());
        for (size_t t = 0; t + 2 < tri.size(); t += 3) {
            const int a = tri[t], b = tri[t + 1], c = tri[t + 2];
            if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
                // Kept as a triangle of no size, so the others stay where a draw item's run
                // of triangles says they are.
                dropped = true;
                indices.insert(indices.end(), {0, 0, 0});
                continue;
            }
            indices.insert(indices.end(), {static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c)});
        }
        g.ranges.emplace_back(first, static_cast<int>(indices.size()) - first);
    }
    if (dropped && !reportedMeshes_[mesh.Id()]) {
        Log::Warning("Mesh '" + mesh.name + "' has triangles with indices outside its " + std::to_string(count) +
                     " vertices; they are not drawn");
        reportedMeshes_[mesh.Id()] = true;
    }
    if (count <= kBatchVertices)
        g.indices = indices;
    else
        g.indices.clear();
    // The sphere round the box round the vertices `at(0)` .. `at(n - 1)`.
    auto sphere = [&v](size_t n, auto at) {
        Vector3 lo = n > 0 ? v[at(0)] : Vector3(), hi = lo;
        for (size_t k = 1; k < n; ++k) {
            lo = Vector3::Min(lo, v[at(k)]);
            hi = Vector3::Max(hi, v[at(k)]);
        }
        const Vector3 centre = (lo + hi) * 0.5f;
        return Vector4(centre.x, centre.y, centre.z, (hi - lo).Magnitude() * 0.5f);
    };
    g.sphere = sphere(v.size(), [](size_t k) { return k; });
    g.runSpheres.clear();
    if (count > kBatchVertices)
        for (size_t at = 0; at < indices.size(); at += 3 * CLEAR_AIR_TRIANGLES)
            g.runSpheres.push_back(sphere(std::min<size_t>(3 * CLEAR_AIR_TRIANGLES, indices.size() - at),
                                          [&](size_t k) { return indices[at + k]; }));
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // A procedural shape too big to batch is only ever drawn from this copy: its lists can go
    // (made again if this copy is ever dropped and needed again).
    if (count > kBatchVertices) mesh.ReleaseLists();
    return &g;
}

GlRenderer::GpuTexture* GlRenderer::TargetFor(RenderTexture& target) {
    GpuTexture& g = textures_[target.Id()];
    g.lastUsed = frame_;
    if (g.framebuffer && g.version == target.Version()) return &g;
    if (!g.texture) glGenTextures(1, &g.texture);
    if (!g.framebuffer) glGenFramebuffers(1, &g.framebuffer);
    g.version = target.Version();
    // A texture refreshed while drawing (a painted one a material samples) must leave the
    // frame's own target bound.
    GLint drawing = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawing);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    // A painted texture brings its CPU picture; a camera's starts empty.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target.Width(), target.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 target.CpuPixels());
    const GLint filter = target.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
    if (target.Depth() > 0) {
        if (!g.depth) glGenRenderbuffers(1, &g.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, target.Width(), target.Height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("A render texture of " + std::to_string(target.Width()) + "x" + std::to_string(target.Height()) +
                   " could not be set up for drawing");
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawing));
    return &g;
}

GLuint GlRenderer::TextureFor(const Texture& texture) {
    if (auto* rt = dynamic_cast<const RenderTexture*>(&texture))
        return TargetFor(const_cast<RenderTexture&>(*rt))->texture;
    auto* t2 = dynamic_cast<const Texture2D*>(&texture);
    if (!t2 || !t2->HasPixels()) return white_;
    GpuTexture& g = textures_[texture.Id()];
    g.lastUsed = frame_;
    if (g.texture && g.version == texture.Version()) return g.texture;
    if (!g.texture) glGenTextures(1, &g.texture);
    g.version = texture.Version();
    ++stats_.textureUploads;
    glBindTexture(GL_TEXTURE_2D, g.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int w = t2->Width(), h = t2->Height();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, t2->Pixels().data());
    const bool point = texture.filterMode == FilterMode::Point;
    if (!point) {
        // The smaller levels are made here rather than by glGenerateMipmap: a software driver
        // would draw each of them with a sampling shader compiled for that picture's format and
        // shape, and keep every such compile.
        std::vector<uint8_t> next, above;
        const uint8_t* from = t2->Pixels().data();
        for (int level = 1; w > 1 || h > 1; ++level) {
            HalveRgba(from, w, h, next);
            w = HalfLevelSize(w);
            h = HalfLevelSize(h);
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
            above.swap(next);
            from = above.data();
        }
    }
    t2->ReleasePixels();  // a picture from a file decodes them again if it needs them (a re-upload)
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = texture.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return g.texture;
}

void GlRenderer::CollectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.framebuffer) glDeleteFramebuffers(1, &it->second.framebuffer);
            if (it->second.depth) glDeleteRenderbuffers(1, &it->second.depth);
            glDeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------- frame

void GlRenderer::BeginFrame(const RenderFrame& frame) {
    ++frame_;
    stats_ = {};
    if (ready_) PreparePrograms(frame);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth_, drawableHeight_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // The first camera on the screen paints every pixel itself (sky or background) and clears
    // the depth; only without one does the screen start black.
    bool covered = false;
    for (const CameraView& v : frame.views)
        if (!v.target && !v.overInterface) {
            covered = v.clearFlags == CameraClearFlags::Skybox || v.clearFlags == CameraClearFlags::SolidColor;
            break;
        }
    if (!covered) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Until the game draws its first picture, the start picture stays instead of a black screen.
    gamePictureShown_ = gamePictureShown_ || !frame.views.empty() || !CurrentUiDrawList().items.empty();
    if (startPicture_.show && !gamePictureShown_) PaintStartPicture(startPicture_, drawableWidth_, drawableHeight_);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
}

void GlRenderer::PaintStartPicture(const StartPicture& picture, int width, int height) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(picture.background.r, picture.background.g, picture.background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const int w = static_cast<int>(std::lround(picture.barWidth * static_cast<float>(width)));
    const int h = static_cast<int>(std::lround(picture.barHeight * static_cast<float>(height)));
    if (w > 0 && h > 0) {
        glEnable(GL_SCISSOR_TEST);
        glScissor((width - w) / 2, (height - h) / 2, w, h);
        glClearColor(picture.bar.r, picture.bar.g, picture.bar.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
}

void GlRenderer::EndFrame(const RenderFrame&) {
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (frame_ % 120 == 0) CollectGarbage();
    if (builtProgram_) ReleaseShaderCompiler();  // the variants this frame asked for are built
    builtProgram_ = false;
    last_ = stats_;
}

void GlRenderer::BindTarget(const CameraView& view) {
    if (view.target) {
        GpuTexture* t = TargetFor(*view.target);
        glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
        glViewport(0, 0, view.target->Width(), view.target->Height());
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, drawableWidth_, drawableHeight_);
    }
}

void GlRenderer::DrawSky(const CameraView& view) {
    // Drawn after the opaque meshes, at the far end of the depth range: only the pixels they
    // left empty are shaded, and only in the rows where the sky is more than its flat colour,
    // which the view was cleared to.
    const Matrix4x4 inv = (view.projection * view.view).Inverse();
    const int width = view.target ? view.target->Width() : drawableWidth_;
    const int height = view.target ? view.target->Height() : drawableHeight_;
    const int bottom = SkyBandBottom(inv, view.position, height);
    if (bottom >= height) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    const ShaderVariant fog = SkyFog(view);
    GpuProgram* p = UseProgram(ShaderKind::Sky, fog);
    if (!p) return;
    glUniformMatrix4fv(p->sky.inverseViewProjection, 1, GL_FALSE, inv.m);
    glUniform3f(p->sky.cameraPosition, view.position.x, view.position.y, view.position.z);
    SetFog(p->sky.fog, fog.fogMode != 0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, bottom, width, height - bottom);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_SCISSOR_TEST);
    ++stats_.triangles;
    ++stats_.drawCalls;
}

void GlRenderer::SetViewUniforms(const LitUniforms& u, const CameraView& view, const RenderFrame& frame) {
    const Matrix4x4 vp = view.projection * view.view;
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, vp.m);
    glUniform3f(u.cameraPosition, view.position.x, view.position.y, view.position.z);
    const Vector3 d = frame.lightDirection;
    glUniform3f(u.lightDirection, d.x, d.y, d.z);
    const Color lc = frame.hasLight ? frame.lightColor : Color::black;
    glUniform3f(u.lightColor, lc.r, lc.g, lc.b);
    glUniform3f(u.ambient, frame.ambient.r, frame.ambient.g, frame.ambient.b);
    SetFog(u.fog, litFog_.fogMode != 0);
}

void GlRenderer::UseLit(const CameraView& view, const RenderFrame& frame) {
    litView_ = &view;
    litFrame_ = &frame;
    litFog_ = ViewFog(view);
    // Linear fog leaves the colour exactly as it is up to its start (the factor clamps to 1
    // there); the margin keeps the factor's rounding on the clear side.
    const float start = RenderSettings::fogStartDistance;
    clearAirWithin_ = HasClearAir(litFog_) ? start - 0.01f * std::fabs(start) - 0.01f : 0.0f;
    litStamp_ = ++stamp_;
    currentProgram_ = 0;  // others (the overlay, compute kernels) use programs between views
}

GlRenderer::GpuProgram* GlRenderer::UseLitProgram(const Material& m, bool vertexColors, bool clearAir) {
    GpuProgram* p = UseProgram(LitKind(m), LitVariant(clearAir ? ShaderVariant{} : litFog_, m, vertexColors));
    if (p && p->viewStamp != litStamp_) {
        SetViewUniforms(p->lit, *litView_, *litFrame_);
        p->viewStamp = litStamp_;
    }
    return p;
}

void GlRenderer::BindTextureUnit(int unit, const std::shared_ptr<Texture>& texture, GLuint fallback) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture ? TextureFor(*texture) : fallback);
}

// The nearest and farthest a sphere (mesh units, moved by `model`) comes to `eye`.
static std::pair<float, float> SphereReach(const Matrix4x4& model, const Vector4& sphere, const Vector3& eye) {
    float scale = 0.0f;  // the longest a unit of the mesh becomes
    for (const Vector3& axis : {Vector3::right, Vector3::up, Vector3::forward})
        scale = std::max(scale, model.MultiplyVector(axis).Magnitude());
    const float d = Vector3::Distance(model.MultiplyPoint3x4(sphere.Xyz()), eye), r = sphere.w * scale;
    return {d - r, d + r};
}

bool GlRenderer::InClearAir(const Matrix4x4& model, const Vector4& sphere) const {
    return clearAirWithin_ > 0.0f && litView_ && SphereReach(model, sphere, litView_->position).second < clearAirWithin_;
}

void GlRenderer::SplitByClearAir(const GpuMesh& g, const DrawItem& item, int first, int count) {
    clearAirRuns_.clear();
    const bool whole = InClearAir(item.model, g.sphere);
    // Split only what reaches from the clear air into the fog.
    if (whole || g.runSpheres.empty() || clearAirWithin_ <= 0.0f ||
        SphereReach(item.model, g.sphere, litView_->position).first >= clearAirWithin_) {
        clearAirRuns_.push_back({first, count, whole});
        return;
    }
    constexpr int RUN = 3 * CLEAR_AIR_TRIANGLES;
    for (int at = first; at < first + count;) {
        const int end = std::min(first + count, (at / RUN + 1) * RUN);
        const bool clear = InClearAir(item.model, g.runSpheres[static_cast<size_t>(at / RUN)]);
        if (!clearAirRuns_.empty() && clearAirRuns_.back().clear == clear)
            clearAirRuns_.back().count += end - at;
        else
            clearAirRuns_.push_back({at, end - at, clear});
        at = end;
    }
}

bool GlRenderer::Batchable(const DrawItem& item) {
    const Material& m = *item.material;
    return item.kind == DrawItem::Kind::Mesh && item.mesh->VertexCount() <= kBatchVertices && !m.backFacesOnly &&
           m.shader != "Grass";
}

// How `model` turns a surface's normals: its upper 3×3's inverse transposed, whose columns are the
// cross products of the other two columns over the determinant (a batch moves every small
// item's vertices with it, so this is far cheaper than a 4×4 inverse). None for a flat matrix.
struct NormalTurn {
    Vector3 x, y, z;
    bool mirrored = false;
    explicit NormalTurn(const Matrix4x4& model) {
        const Vector3 a(model.m[0], model.m[1], model.m[2]), b(model.m[4], model.m[5], model.m[6]),
            c(model.m[8], model.m[9], model.m[10]);
        const Vector3 bc = Vector3::Cross(b, c);
        const float det = Vector3::Dot(a, bc);
        mirrored = det < 0.0f;
        if (det == 0.0f || !std::isfinite(det)) return;
        const float k = 1.0f / det;
        x = bc * k;
        y = Vector3::Cross(c, a) * k;
        z = Vector3::Cross(a, b) * k;
    }
    Vector3 operator()(const Vector3& n) const { return x * n.x + y * n.y + z * n.z; }
};

// Whether the triangle a, b, c (world positions, wound clockwise seen from its front) plainly
// faces away from `eye`: nearly edge-on ones are left to the driver's own test.
static bool FacesAway(const float* a, const float* b, const float* c, const Vector3& eye) {
    const Vector3 pa(a[0], a[1], a[2]);
    const Vector3 n = Vector3::Cross(Vector3(b[0], b[1], b[2]) - pa, Vector3(c[0], c[1], c[2]) - pa);
    const Vector3 toEye = eye - pa;
    const float d = Vector3::Dot(n, toEye);
    return d < 0.0f && d * d > 1e-6f * n.SqrMagnitude() * toEye.SqrMagnitude();
}

void GlRenderer::DrawBatches() {
    // One draw per material (closed shapes apart, as their back faces are left out, and those
    // in clear air apart, as they leave the fog out), in the order each material first came
    // (near to far), each item in the order it came.
    batchDone_.assign(batched_.size(), 0);
    batchClear_.resize(batched_.size());
    for (size_t at = 0; at < batched_.size(); ++at)
        batchClear_[at] = InClearAir(batched_[at]->model, MeshFor(*batched_[at]->mesh)->sphere) ? 1 : 0;
    for (size_t start = 0; start < batched_.size(); ++start) {
        if (batchDone_[start]) continue;
        const Material* material = batched_[start]->material;
        const bool closed = batched_[start]->mesh->closed;
        const char clear = batchClear_[start];
        // A closed shape's triangles turned away from a perspective camera are left out here
        // already: the driver would shade their corners only to drop them.
        const bool perspective = litView_ && std::fabs(litView_->projection.m[15]) < 1e-6f;
        const Vector3* cullFrom = closed && perspective ? &litView_->position : nullptr;
        batchLit_.clear();
        batchIndices_.clear();
        // Vertex colours when any of the material's small meshes has them, on either side of
        // the fog's start (the variants `PreparePrograms` built).
        bool colors = false;
        for (const DrawItem* other : batched_)
            colors = colors || (other->material == material && other->mesh->closed == closed && other->mesh->HasValidColors());
        for (size_t at = start; at < batched_.size(); ++at) {
            if (batchDone_[at] || batched_[at]->material != material || batched_[at]->mesh->closed != closed ||
                batchClear_[at] != clear)
                continue;
            batchDone_[at] = 1;
            const DrawItem& item = *batched_[at];
            const Mesh& mesh = *item.mesh;
            GpuMesh* g = MeshFor(mesh);  // checks the triangles (and keeps them) once per change
            const auto [first, count] = IndexRange(*g, item);
            if (count == 0 || g->indices.size() < static_cast<size_t>(first + count)) continue;
            // Moved into the world here, as the vertex stage would with this item's matrices.
            const NormalTurn turn(item.model);
            const auto base = static_cast<uint32_t>(batchLit_.size() / kLitFloats);
            const auto& v = mesh.Vertices();
            const bool normals = mesh.HasValidNormals(), uv = mesh.HasValidUv(), meshColors = mesh.HasValidColors();
            batchLit_.resize(batchLit_.size() + v.size() * kLitFloats);
            float* out = batchLit_.data() + static_cast<size_t>(base) * kLitFloats;
            for (size_t i = 0; i < v.size(); ++i, out += kLitFloats) {
                const Vector3 p = item.model.MultiplyPoint3x4(v[i]);
                const Vector3 nn = turn(normals ? mesh.Normals()[i] : Vector3::up);
                const Vector2 t = uv ? mesh.Uv()[i] : Vector2();
                const Color c = meshColors ? mesh.Colors()[i] : Color::white;
                const float vertex[kLitFloats] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, t.x, t.y, c.r, c.g, c.b, c.a};
                std::copy(vertex, vertex + kLitFloats, out);
            }
            // A mirrored item's triangles are turned round, so in the world they wind as the
            // others do.
            const bool mirrored = turn.mirrored;
            for (int k = first; k + 2 < first + count; k += 3) {
                const auto* t = &g->indices[static_cast<size_t>(k)];
                const uint32_t a = base + t[0], b = base + t[mirrored ? 2 : 1], c = base + t[mirrored ? 1 : 2];
                if (cullFrom && FacesAway(&batchLit_[a * kLitFloats], &batchLit_[b * kLitFloats], &batchLit_[c * kLitFloats], *cullFrom))
                    continue;
                batchIndices_.insert(batchIndices_.end(), {a, b, c});
            }
        }
        const GpuProgram* program = batchIndices_.empty() ? nullptr : UseLitProgram(*material, colors, clear != 0);
        if (program) {
            UseMaterial(*program, *material, Matrix4x4::identity);
            glBindVertexArray(batchVao_);
            glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchLit_.size() * sizeof(float)), batchLit_.data(),
                         GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchIndices_.size() * sizeof(uint32_t)),
                         batchIndices_.data(), GL_STREAM_DRAW);
            const auto count = static_cast<GLsizei>(batchIndices_.size());
            stats_.triangles += count / 3;
            if (closed) CullBackFaces(false);
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
            if (closed) glDisable(GL_CULL_FACE);
            ++stats_.drawCalls;
        }
    }
    batched_.clear();
}

void GlRenderer::UseMaterial(const GpuProgram& p, const Material& m, const Matrix4x4& model) {
    const LitUniforms& u = p.lit;
    const GrassUniforms& grass = p.grass;
    const bool lawn = m.shader == "Grass";
    glUniformMatrix4fv(u.model, 1, GL_FALSE, model.m);
    const Matrix4x4 n = model.Inverse().Transpose();
    const float normal[9] = {n.m[0], n.m[1], n.m[2], n.m[4], n.m[5], n.m[6], n.m[8], n.m[9], n.m[10]};
    glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, normal);
    if (lawn) {
        glUniform4f(u.uvTransform, 1.0f, 1.0f, 0.0f, 0.0f);
        glUniform2f(grass.bladeTiling, m.mainTextureScale.x, m.mainTextureScale.y);
        const Color cut = m.GetColor("_CutColor");
        glUniform4f(grass.cutColor, cut.r, cut.g, cut.b, cut.a);
        BindTextureUnit(2, m.GetTexture("_WindTex"), black_);
        BindTextureUnit(1, m.GetTexture("_NoGrassTex"), black_);
        BindTextureUnit(0, m.GetTexture("_GrassTex"), white_);
    } else if (m.mainTexture) {  // the program is built with the texture only when there is one
        glUniform4f(u.uvTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                    m.mainTextureOffset.y);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(*m.mainTexture));
    }
    glUniform4f(u.color, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform1f(u.rim, m.rimStrength);
}

std::pair<int, int> GlRenderer::IndexRange(const GpuMesh& g, const DrawItem& item) {
    if (item.subMesh < 0 || item.subMesh >= static_cast<int>(g.ranges.size())) return {0, 0};
    const auto [first, count] = g.ranges[static_cast<size_t>(item.subMesh)];
    if (item.triangleCount < 0) return {first, count};
    const int start = std::clamp(3 * item.firstTriangle, 0, count);
    return {first + start, std::clamp(3 * item.triangleCount, 0, count - start)};
}

void GlRenderer::DrawMesh(const DrawItem& item) {
    GpuMesh* g = MeshFor(*item.mesh);
    const auto [first, count] = IndexRange(*g, item);
    if (count == 0) return;
    const Material& m = *item.material;
    SplitByClearAir(*g, item, first, count);
    const GLboolean culling = glIsEnabled(GL_CULL_FACE);
    // An opaque closed shape's far side never shows (blended items cull back faces anyway).
    const bool closedOpaque = item.mesh->closed && !m.IsBlended() && !m.backFacesOnly && m.shader != "Grass";
    if (m.backFacesOnly) {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_FRONT);
    } else if (closedOpaque) {
        CullBackFaces(item.model.Determinant() < 0.0f);
    }
    for (const ClearAirRun& run : clearAirRuns_) {
        const GpuProgram* program = UseLitProgram(m, item.mesh->HasValidColors(), run.clear);
        if (!program) continue;
        UseMaterial(*program, m, item.model);
        glBindVertexArray(g->vao);
        stats_.triangles += run.count / 3;
        glDrawElements(GL_TRIANGLES, run.count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(run.first) * sizeof(uint32_t)));
        ++stats_.drawCalls;
    }
    if (m.backFacesOnly || closedOpaque) {
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        if (!culling) glDisable(GL_CULL_FACE);
    }
}

void GlRenderer::CullBackFaces(bool mirrored) {
    // Generated shapes wind clockwise seen from outside, which stays clockwise on screen with
    // this left-handed projection; a mirroring matrix turns that round.
    glEnable(GL_CULL_FACE);
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    glCullFace(GL_BACK);
}

void GlRenderer::UseSprite(const Matrix4x4& viewProjection, const Vector3& cameraPosition, bool fog, bool skyFog) {
    spriteViewProjection_ = viewProjection;
    spriteCamera_ = cameraPosition;
    spriteFog_ = FogVariant(fog, skyFog);
    spriteStamp_ = ++stamp_;
    currentProgram_ = 0;  // others (the overlay, compute kernels) use programs between views
}

void GlRenderer::PushQuad(const Vector3 c[4], const float uv[4][2], const Color& color) {
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        batch_.push_back({c[i].x, c[i].y, c[i].z, uv[i][0], uv[i][1], color.r, color.g, color.b, color.a});
}

void GlRenderer::FlushSprites(GLuint texture, int mode) {
    if (batch_.empty()) return;
    // Pictures on the plain white texture are the colour alone.
    const ShaderVariant v = SpriteVariant(spriteFog_, mode == 0 && (texture == 0 || texture == white_) ? 3 : mode);
    GpuProgram* p = UseProgram(ShaderKind::Sprite, v);
    if (!p) {
        batch_.clear();
        return;
    }
    if (p->viewStamp != spriteStamp_) {
        glUniformMatrix4fv(p->sprite.viewProjection, 1, GL_FALSE, spriteViewProjection_.m);
        glUniform3f(p->sprite.cameraPosition, spriteCamera_.x, spriteCamera_.y, spriteCamera_.z);
        SetFog(p->sprite.fog, spriteFog_.fogMode != 0);
        p->viewStamp = spriteStamp_;
    }
    if (v.spriteMode != 3) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture ? texture : white_);
    }
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(SpriteVertex)), batch_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    stats_.triangles += static_cast<int>(batch_.size() / 3);
    batch_.clear();
    ++stats_.drawCalls;
}

void GlRenderer::DrawShadows(const CameraView& view) {
    if (view.shadows.empty()) return;
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    for (const ShadowSpot& s : view.shadows) {
        const Vector3 p = s.position;
        const float r = s.radius;
        const Vector3 c[4] = {{p.x - r, p.y, p.z - r}, {p.x - r, p.y, p.z + r}, {p.x + r, p.y, p.z + r}, {p.x + r, p.y, p.z - r}};
        const float uv[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        PushQuad(c, uv, {0.05f, 0.04f, 0.1f, s.strength});
    }
    FlushSprites(white_, 1);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::DrawParticles(const DrawItem& item, const CameraView& view) {
    // The camera's right and up in world space are the first two rows of the view matrix.
    const Vector3 right(view.view(0, 0), view.view(0, 1), view.view(0, 2));
    const Vector3 up(view.view(1, 0), view.view(1, 1), view.view(1, 2));
    const float uv[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& p : item.particles->Particles()) {
        const float h = p.size * 0.5f;
        const Vector3 c[4] = {p.position - right * h - up * h, p.position - right * h + up * h,
                              p.position + right * h + up * h, p.position + right * h - up * h};
        PushQuad(c, uv, p.color);
    }
    FlushSprites(white_, 1);
}

void GlRenderer::DrawText(const DrawItem& item) {
    const TextMesh& t = *item.text;
    FontAtlas* atlas = fonts_.Atlas("", kTextPixels);
    if (!atlas) return;
    SplitLines(t.text);
    const auto& lines = textLines_;
    const float skip = static_cast<float>(atlas->LineSkip()) * t.lineSpacing;
    int blockWidth = 0;
    for (auto& l : textLines_) {
        l.width = atlas->MeasureLine(l.begin, l.end);
        blockWidth = std::max(blockWidth, l.width);
    }
    const float blockHeight = skip * static_cast<float>(lines.size() - 1) + static_cast<float>(atlas->Height());
    const int column = TextAnchorColumn(t.anchor), row = TextAnchorRow(t.anchor);
    const float left = -0.5f * static_cast<float>(column) * static_cast<float>(blockWidth);
    const float top = 0.5f * static_cast<float>(row) * blockHeight;
    const float scale = t.LineHeight() / static_cast<float>(std::max(1, atlas->LineSkip()));
    const Color color = t.DrawColor();
    for (size_t li = 0; li < lines.size(); ++li) {
        float pen = left;
        if (t.alignment == TextAlignment::Center) pen += 0.5f * static_cast<float>(blockWidth - lines[li].width);
        if (t.alignment == TextAlignment::Right) pen += static_cast<float>(blockWidth - lines[li].width);
        const float y0 = top - skip * static_cast<float>(li);
        for (const uint32_t* cp = lines[li].begin; cp != lines[li].end; ++cp) {
            const FontAtlas::Glyph* g = atlas->Get(*cp);
            if (!g) continue;
            if (g->width > 0) {
                const GLuint page = atlas->PageTexture(g->page);
                if (page != textPage_) {
                    FlushText();
                    textPage_ = page;
                }
                const float x0 = pen, x1 = pen + static_cast<float>(g->width);
                const float y1 = y0 - static_cast<float>(g->height);
                const Vector3 local[4] = {{x0, y1, 0}, {x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}};
                Vector3 world[4];
                for (int i = 0; i < 4; ++i) world[i] = item.model.MultiplyPoint3x4(local[i] * scale);
                const float uv[4][2] = {{g->u0, g->v1}, {g->u0, g->v0}, {g->u1, g->v0}, {g->u1, g->v1}};
                PushQuad(world, uv, color);
            }
            pen += static_cast<float>(g->advance);
        }
    }
}

void GlRenderer::FlushText() {
    if (textPage_) FlushSprites(textPage_, GLYPH_SPRITE_MODE);
    textPage_ = 0;
}

void GlRenderer::SplitLines(const std::string& text) {
    DecodeUtf8(text, textCodes_);
    textCodes_.erase(std::remove(textCodes_.begin(), textCodes_.end(), uint32_t{'\r'}), textCodes_.end());
    textLines_.clear();
    const uint32_t* start = textCodes_.data();
    const uint32_t* end = start + textCodes_.size();
    for (const uint32_t* cp = start; cp != end; ++cp)
        if (*cp == '\n') {
            textLines_.push_back({start, cp, 0});
            start = cp + 1;
        }
    textLines_.push_back({start, end, 0});
}

void GlRenderer::DrawView(const CameraView& view, const RenderFrame& frame) {
    if (!ready_) return;
    ++stats_.views;
    BindTarget(view);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Color& bg = view.backgroundColor;
    switch (view.clearFlags) {
        case CameraClearFlags::Skybox: {
            // The sky's flat colour below its gradient band, so the sky program only has to
            // draw the band (see `DrawSky`).
            const SkyTerms sky = SkyTermsFor(SkyFog(view).fogMode != 0);
            const Vector3 flat = sky.low * SKY_FLAT_SHADE + sky.tint;
            glClearColor(flat.x, flat.y, flat.z, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::SolidColor:
            glClearColor(bg.r, bg.g, bg.b, view.target ? bg.a : 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    UseLit(view, frame);
    for (const DrawItem& item : view.opaque) {
        if (Batchable(item))
            batched_.push_back(&item);
        else
            DrawMesh(item);
    }
    DrawBatches();
    if (view.clearFlags == CameraClearFlags::Skybox) DrawSky(view);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // A see-through closed shape would otherwise show its far side through its near side and
    // look twice as thick. Generated shapes wind clockwise seen from outside, which stays
    // clockwise on screen with this left-handed projection.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    const Matrix4x4 vp = view.projection * view.view;
    if (!view.shadows.empty()) {
        UseSprite(vp, view.position, !view.overInterface, view.clearFlags == CameraClearFlags::Skybox);
        DrawShadows(view);
    }
    // Blended items switch programs as their kinds alternate, keeping the far-to-near order.
    int current = -1;  // 0 lit, 1 sprite
    for (const DrawItem& item : view.blended) {
        if (item.kind != DrawItem::Kind::Text) FlushText();
        const int want = item.kind == DrawItem::Kind::Mesh ? 0 : 1;
        if (want != current) {
            if (want == 0)
                UseLit(view, frame);
            else
                UseSprite(vp, view.position, !view.overInterface, view.clearFlags == CameraClearFlags::Skybox);
            current = want;
        }
        if (item.kind == DrawItem::Kind::Mesh)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        switch (item.kind) {
            case DrawItem::Kind::Mesh: DrawMesh(item); break;
            case DrawItem::Kind::Text: DrawText(item); break;
            case DrawItem::Kind::Particles: DrawParticles(item, view); break;
        }
    }
    FlushText();
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (view.target) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, drawableWidth_, drawableHeight_);
    }
}

}  // namespace wob
