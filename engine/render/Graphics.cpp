#include "engine/render/Graphics.h"

#include <array>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/device/Screen.h"
#include "engine/render/TextMesh.h"

namespace wob {

namespace {

bool Drawable(const Component* c) {
    return c && !c->IsDestroyed() && c->IsActiveAndEnabled() && !c->gameObject().IsTemplate() &&
           !c->gameObject().IsDestroyed();
}

// The six planes of the view volume from a view-projection matrix (OpenGL clip space); a point
// is inside when every plane gives a distance of 0 or more.
struct Frustum {
    std::array<Vector4, 6> planes;
    explicit Frustum(const Matrix4x4& vp) {
        const Vector4 r0 = vp.GetRow(0), r1 = vp.GetRow(1), r2 = vp.GetRow(2), r3 = vp.GetRow(3);
        planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    }
    bool Overlaps(const Bounds& b) const {
        for (const auto& p : planes) {
            const float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
            const float reach = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
            if (d + reach < 0.0f) return false;
        }
        return true;
    }
};

float SqrDistanceTo(const Bounds& b, const Vector3& p) {
    const Vector3 lo = b.Min(), hi = b.Max();
    float d = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float out = p[i] < lo[i] ? lo[i] - p[i] : p[i] > hi[i] ? p[i] - hi[i] : 0.0f;
        d += out * out;
    }
    return d;
}

// The most pixels a unit of length covers at a point of the view. Through a perspective view a
// unit `distance` away covers f / distance pixels on the axis and up to 1 + tan² of the angle
// off the axis times that away from it (at most at the view's corners).
struct ScreenScale {
    float focal = 0.0f;         // perspective: pixels of a unit one unit away on the axis
    float widest = 1.0f;        // 1 + tan² of the corners' angle off the axis
    float orthographic = 0.0f;  // otherwise: pixels of a unit anywhere
    const Matrix4x4* view = nullptr;
    ScreenScale(const Matrix4x4& projection, const Matrix4x4& worldToCamera, int height) : view(&worldToCamera) {
        const float halfHeight = 0.5f * static_cast<float>(height);
        const float sx = projection.m[0], sy = projection.m[5];
        if (projection.m[11] != 0.0f && sx != 0.0f && sy != 0.0f) {
            focal = std::fabs(sy) * halfHeight;
            widest = 1.0f + 1.0f / (sx * sx) + 1.0f / (sy * sy);
        } else {
            orthographic = std::fabs(sy) * halfHeight;
        }
    }
    // At `distance` from the camera, toward the world point `toward`.
    float PerUnit(float distance, const Vector3& toward) const {
        if (focal == 0.0f) return orthographic;
        if (distance <= 0.0f) return std::numeric_limits<float>::infinity();
        const Vector3 c = view->MultiplyPoint3x4(toward);
        const float depth = std::fabs(c.z);
        const float off = depth > 1e-6f ? std::min(widest, 1.0f + (c.x * c.x + c.y * c.y) / (depth * depth)) : widest;
        return focal * off / distance;
    }
};

// The longest a unit of the mesh becomes in the world under `model`.
float LargestScale(const Matrix4x4& model) {
    float most = 0.0f;
    for (int c = 0; c < 3; ++c)
        most = std::max(most, Vector3(model.m[4 * c], model.m[4 * c + 1], model.m[4 * c + 2]).SqrMagnitude());
    return std::sqrt(most);
}

// The coarsest of the mesh's simpler forms whose error shows as less than
// `Graphics::LOD_PIXELS` of a pixel: its size on screen times what the fog leaves of it
// (`fogFades`: the fog fades into what lies behind), so a far, fogged shape may stray more.
const Mesh* DrawnForm(const Mesh& mesh, const Matrix4x4& model, const Bounds& bounds, const Vector3& camera,
                      const ScreenScale& screen, bool fogFades) {
    const std::vector<Mesh::Lod>& lods = mesh.Lods();
    if (lods.empty()) return &mesh;
    const float distance = std::sqrt(SqrDistanceTo(bounds, camera));
    float shows = LargestScale(model) * screen.PerUnit(distance, bounds.center);
    if (fogFades) shows *= RenderSettings::FogFactor(distance);
    for (auto it = lods.rbegin(); it != lods.rend(); ++it)
        if (it->mesh && (it->error <= 0.0f || it->error * shows < Graphics::LOD_PIXELS)) return it->mesh.get();
    return &mesh;
}

// A box sure to hold a 3D text however its block sits on its point: every character taken as
// one and a half lines wide (wider than any glyph), every byte as a character.
Bounds TextReach(const TextMesh& t, const Matrix4x4& model) {
    size_t longest = 0, line = 0, lines = 1;
    for (char c : t.text) {
        if (c == '\n') {
            ++lines;
            line = 0;
        } else {
            longest = std::max(longest, ++line);
        }
    }
    const float h = t.LineHeight();
    const float width = 1.5f * h * static_cast<float>(longest);
    const float height = h * (std::fabs(t.lineSpacing) * static_cast<float>(lines - 1) + 1.5f);
    const float reach = std::fabs(LargestScale(model) * std::sqrt(width * width + height * height));
    const Vector4 origin = model.GetColumn(3);
    return Bounds(Vector3(origin.x, origin.y, origin.z), Vector3::one * (2.0f * reach));
}

}  // namespace

Graphics::Graphics(Engine& engine) : engine_(engine) {
    hook_ = engine.AddHook(FramePhase::Render, [this] { RenderNow(); });
}

Graphics::~Graphics() { engine_.RemoveHook(hook_); }

Graphics* Graphics::Find() {
    Engine* e = Engine::TryCurrent();
    return e ? e->FindService<Graphics>() : nullptr;
}

void Graphics::SetOutput(std::unique_ptr<RenderOutput> output) { output_ = std::move(output); }

void Graphics::BuildView(const Camera& camera, CameraView& v) const {
    v.camera = &camera;
    v.target = camera.targetTexture.get();
    v.width = camera.PixelWidth();
    v.height = camera.PixelHeight();
    v.view = camera.WorldToCameraMatrix();
    v.projection = camera.ProjectionMatrix();
    v.position = camera.transform().Position();
    v.clearFlags = camera.clearFlags;
    v.backgroundColor = camera.backgroundColor;
    v.overInterface = camera.DrawsInterfaceOnly();
    v.opaque.clear();
    v.blended.clear();
    v.shadows.clear();
    const Frustum frustum(v.projection * v.view);
    const float fogWall = camera.FogWall();
    // Past the fog's wall nothing of a surface is left: it would be drawn in the very colour
    // already behind it.
    auto hidden = [&](const Bounds& b) { return SqrDistanceTo(b, v.position) > fogWall * fogWall; };
    const ScreenScale screen(v.projection, v.view, v.height);

    std::vector<Bounds>& casters = castersScratch_;
    std::vector<Bounds>& grounds = groundsScratch_;
    casters.clear();
    grounds.clear();
    int order = 0;

    for (Renderer* r : renderers.Items()) {
        if (!Drawable(r) || !camera.DrawsLayer(r->gameObject().Layer())) continue;
        auto* meshRenderer = dynamic_cast<MeshRenderer*>(r);
        const Mesh* fullMesh = meshRenderer ? meshRenderer->GetMesh() : nullptr;
        if (!fullMesh || fullMesh->VertexCount() == 0) continue;
        const Bounds bounds = r->WorldBounds();
        if (!frustum.Overlaps(bounds)) {
            // A caster just out of sight can still throw its shadow into view; the road under it
            // can not matter then.
            if (r->castShadow) casters.push_back(bounds);
            continue;
        }
        // Something in the fog still carries a shadow or is the ground one lands on.
        const bool drawn = !hidden(bounds);
        const Matrix4x4& model = r->transform().LocalToWorldMatrix();
        const Mesh* mesh = drawn ? DrawnForm(*fullMesh, model, bounds, v.position, screen, std::isfinite(fogWall)) : fullMesh;
        const float distance = Vector3::Distance(bounds.center, v.position);
        bool opaqueDrawn = false;
        const int subMeshes = std::min(mesh->SubMeshCount(), static_cast<int>(r->materials.size()));
        for (int i = 0; i < subMeshes; ++i) {
            const Material* m = r->materials[static_cast<size_t>(i)].get();
            if (!m || mesh->TriangleCount(i) == 0) continue;
            if (!m->IsBlended()) opaqueDrawn = true;
            if (!drawn) continue;
            DrawItem item;
            item.renderer = r;
            item.mesh = mesh;
            item.subMesh = i;
            item.material = m;
            item.model = model;
            item.distance = distance;
            item.queue = m->RenderQueue();
            std::vector<DrawItem>& list = m->IsBlended() ? v.blended : v.opaque;
            const std::vector<Mesh::Piece>& pieces = mesh->Pieces(i);
            if (pieces.empty()) {
                item.order = order++;
                list.push_back(item);
                continue;
            }
            // One item for each run of pieces in sight, in the mesh's own order.
            item.triangleCount = 0;
            for (const Mesh::Piece& piece : pieces) {
                const Bounds b = piece.bounds.Transformed(model);
                if (!frustum.Overlaps(b) || hidden(b)) {
                    if (item.triangleCount > 0) {
                        item.order = order++;
                        list.push_back(item);
                        item.triangleCount = 0;
                    }
                    continue;
                }
                if (item.triangleCount == 0) item.firstTriangle = piece.firstTriangle;
                item.triangleCount += piece.triangleCount;
            }
            if (item.triangleCount > 0) {
                item.order = order++;
                list.push_back(item);
            }
        }
        if (r->castShadow)
            casters.push_back(bounds);
        else if (opaqueDrawn)
            grounds.push_back(bounds);
    }

    for (TextMesh* t : texts.Items()) {
        if (!Drawable(t) || !t->Visible() || !camera.DrawsLayer(t->gameObject().Layer())) continue;
        const Matrix4x4& model = t->transform().LocalToWorldMatrix();
        const Bounds reach = TextReach(*t, model);
        if (!frustum.Overlaps(reach) || hidden(reach)) continue;
        DrawItem item;
        item.kind = DrawItem::Kind::Text;
        item.text = t;
        item.model = model;
        item.distance = Vector3::Distance(t->transform().Position(), v.position);
        item.queue = Material::QUEUE_TRANSPARENT;
        item.order = order++;
        v.blended.push_back(item);
    }
    for (ParticleSystem* p : particles.Items()) {
        if (!Drawable(p) || p->ParticleCount() == 0 || !camera.DrawsLayer(p->gameObject().Layer())) continue;
        DrawItem item;
        item.kind = DrawItem::Kind::Particles;
        item.particles = p;
        item.distance = Vector3::Distance(p->transform().Position(), v.position);
        item.queue = Material::QUEUE_TRANSPARENT;
        item.order = order++;
        v.blended.push_back(item);
    }

    // Shadows land on the highest drawn surface under the caster's middle, or at its own
    // feet when nothing is under it; they fade and shrink as the caster rises.
    for (const Bounds& c : casters) {
        const Vector3 lo = c.Min();
        float ground = lo.y;
        bool found = false;
        for (const Bounds& g : grounds) {
            const Vector3 gl = g.Min(), gh = g.Max();
            if (c.center.x < gl.x || c.center.x > gh.x || c.center.z < gl.z || c.center.z > gh.z ||
                gh.y > lo.y + 0.05f)
                continue;
            if (!found || gh.y > ground) ground = gh.y;
            found = true;
        }
        const float radius = std::max(c.extents.x, c.extents.z) * 1.1f;
        const float height = std::max(0.0f, lo.y - ground);
        ShadowSpot s;
        s.position = {c.center.x, ground + 0.02f, c.center.z};
        const float rise = Mathf::Clamp01(height / (radius * 4.0f + 1.0f));
        s.radius = radius * (1.0f - 0.4f * rise);
        s.strength = 0.5f * (1.0f - rise);
        if (s.strength <= 0.01f || s.radius <= 0.0f) continue;
        const Bounds spot(s.position, {s.radius * 2, 0.05f, s.radius * 2});
        if (!frustum.Overlaps(spot) || hidden(spot)) continue;
        v.shadows.push_back(s);
    }

    // Equal keys keep the order the items were found in.
    std::sort(v.opaque.begin(), v.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.order < b.order;
    });
    std::sort(v.blended.begin(), v.blended.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.order < b.order;
    });
}

RenderFrame Graphics::BuildFrame() const {
    RenderFrame f;
    BuildFrameInto(f);
    return f;
}

void Graphics::BuildFrameInto(RenderFrame& f) const {
    f.screenWidth = Screen::width;
    f.screenHeight = Screen::height;
    f.ambient = RenderSettings::ambientLight;
    f.hasLight = false;
    f.lightDirection = Vector3::down;
    f.lightColor = Color::white;
    if (Light* l = Light::Main()) {
        f.hasLight = true;
        f.lightDirection = l->Direction().Normalized();
        if (f.lightDirection == Vector3::zero) f.lightDirection = Vector3::down;
        f.lightColor = l->color * l->intensity;
        f.lightColor.a = 1.0f;
    }
    // Views (and their lists) are kept from frame to frame, so a steady frame allocates nothing.
    Camera::AllCameras(camerasScratch_);
    if (f.views.size() > camerasScratch_.size()) f.views.resize(camerasScratch_.size());
    while (f.views.size() < camerasScratch_.size()) f.views.emplace_back();
    for (size_t i = 0; i < camerasScratch_.size(); ++i) BuildView(*camerasScratch_[i], f.views[i]);
}

void Graphics::RenderNow() {
    if (!output_ && !recording_) return;
    RenderFrame& frame = next_;
    BuildFrameInto(frame);
    for (const CameraView& v : frame.views)
        if (v.target) v.target->MarkRendered();
    if (output_) {
        output_->BeginFrame(frame);
        for (const CameraView& v : frame.views)
            if (!v.overInterface) output_->DrawView(v, frame);
        output_->DrawInterface(frame);
        for (const CameraView& v : frame.views)
            if (v.overInterface) output_->DrawView(v, frame);
        output_->DrawOverlay(frame);
        output_->EndFrame(frame);
    }
    std::swap(last_, next_);
    ++framesRendered_;
}

}  // namespace wob
