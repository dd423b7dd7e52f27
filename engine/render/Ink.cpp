/*
 * Paints soft round brush marks into the texture a mesh's material shows, at world positions.
 * `Paint` asks the canvas for its texture, finds the triangle nearest the point, turns that into a
 * texture coordinate and a local scale, and hands both to `PaintUv`, which blends the pixels on
 * the CPU. The canvas and the material share the texture, so a mark needs no further assignment to
 * the material.
 */
#include "engine/render/Ink.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace wob {

WOB_REGISTER(InkCanvas);

void InkBrush::Serialize(Archive& ar) {
    ar.Field("scale", scale);
    ar.Field("color", color);
    ar.Field("hardness", hardness);
    ar.Field("blend", blend);
}

// The painted picture is not among the fields; `PaintTexture` sets up a texture anew for a loaded
// canvas.
void InkCanvas::Serialize(Archive& ar) {
    ar.Field("paintTextureName", paintTextureName);
    ar.Field("materialIndex", materialIndex);
    ar.Field("resolution", resolution);
    ar.Field("clearColor", clearColor);
}

void InkCanvas::Awake() { PaintTexture(); }

std::shared_ptr<RenderTexture> InkCanvas::PaintTexture() {
    // Once set up, later changes to the name, index or resolution have no effect here. A failed
    // setup stores nothing, so the next call tries again.
    if (texture_) return texture_;
    auto* renderer = GetComponent<Renderer>();
    if (!renderer || materialIndex < 0 || static_cast<size_t>(materialIndex) >= renderer->materials.size() ||
        !renderer->materials[static_cast<size_t>(materialIndex)]) {
        Log::Warning("InkCanvas on '" + Name() + "' has no material " + std::to_string(materialIndex) + " to paint");
        return nullptr;
    }
    // Its own copy, so painting one object leaves others that share the material alone.
    Material& material = *renderer->GetMaterials()[static_cast<size_t>(materialIndex)];
    std::shared_ptr<Texture> current = material.GetTexture(paintTextureName);
    if (auto rt = std::dynamic_pointer_cast<RenderTexture>(current); rt && rt->RandomWrite()) {
        texture_ = rt;  // another canvas over the same material set it up already
        return texture_;
    }
    // Used only when the property has no texture; otherwise the copy takes that texture's size.
    const int size = std::clamp(resolution, 1, 8192);
    texture_ = std::make_shared<RenderTexture>(current ? current->Width() : size, current ? current->Height() : size, 0,
                                               true);
    if (current && current->CpuPixels())
        Graphics::Blit(*current, *texture_);
    else
        texture_->Fill(clearColor);
    material.SetTexture(paintTextureName, texture_);
    return texture_;
}

// Tests the triangles of all sub-meshes in world space and keeps the nearest. When it returns
// false, `distance` is 0 and the other outputs are untouched.
bool InkCanvas::WorldToUv(const Vector3& world, Vector2& uv, float& worldPerUv, float& distance) const {
    auto* filter = GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->mesh.get() : nullptr;
    if (!mesh || !mesh->HasValidUv()) return false;
    const auto& v = mesh->Vertices();
    const auto& t = mesh->Uv();
    const Transform& tr = transform();
    bool found = false;
    float best = 0.0f;
    for (int s = 0; s < mesh->SubMeshCount(); ++s) {
        const auto& tri = mesh->GetTriangles(s);
        for (size_t i = 0; i + 2 < tri.size(); i += 3) {
            const int ia = tri[i], ib = tri[i + 1], ic = tri[i + 2];
            if (std::max({ia, ib, ic}) >= mesh->VertexCount() || std::min({ia, ib, ic}) < 0) continue;
            const Vector3 a = tr.TransformPoint(v[static_cast<size_t>(ia)]);
            const Vector3 b = tr.TransformPoint(v[static_cast<size_t>(ib)]);
            const Vector3 c = tr.TransformPoint(v[static_cast<size_t>(ic)]);
            // The length of the cross product is twice the triangle's area. Slivers near zero are
            // skipped because they give no usable normal to divide by.
            const Vector3 n = Vector3::Cross(b - a, c - a);
            const float area2 = n.Magnitude();
            if (area2 < 1e-12f) continue;
            // Barycentric weights of the point's projection onto the triangle's plane.
            const Vector3 unit = n / area2;
            const Vector3 q = world - unit * Vector3::Dot(world - a, unit);
            // Each weight is the signed area opposite its corner over the whole: 1 at the corner,
            // 0 on the far edge, negative beyond it.
            const float wa = Vector3::Dot(Vector3::Cross(c - b, q - b), unit) / area2;
            const float wb = Vector3::Dot(Vector3::Cross(a - c, q - c), unit) / area2;
            const float wc = 1.0f - wa - wb;
            // How far the point is from the triangle itself (0 over its face).
            const float ca = std::max(0.0f, wa), cb = std::max(0.0f, wb), cc = std::max(0.0f, wc);
            // At least 1, since the weights add up to 1 and clamping only raises them. Weights
            // 1.2, -0.4, 0.2 become 1.2, 0, 0.2 over 1.4.
            const float sum = ca + cb + cc;
            const Vector3 closest = (a * ca + b * cb + c * cc) / sum;
            const float d = Vector3::Distance(world, closest);
            // On a tie, as along a shared edge, the earlier triangle stays.
            if (found && d >= best) continue;
            const Vector2 ua = t[static_cast<size_t>(ia)], ub = t[static_cast<size_t>(ib)], uc = t[static_cast<size_t>(ic)];
            const float uvArea2 = std::fabs((ub.x - ua.x) * (uc.y - ua.y) - (uc.x - ua.x) * (ub.y - ua.y));
            // A triangle without area in the texture has no scale. It is skipped before `best`
            // changes, so a farther usable one can still win.
            if (uvArea2 < 1e-12f) continue;
            found = true;
            best = d;
            // Uses the unclamped weights, so a point beside the mesh may land outside the
            // triangle's texture area, even outside 0..1.
            uv = ua * wa + ub * wb + uc * wc;
            // The root of the area ratio is a length ratio, averaged over directions: 4 square
            // units over 0.25 of texture area gives 4 units per coordinate.
            worldPerUv = std::sqrt(area2 / uvArea2);
        }
    }
    distance = best;
    return found;
}

bool InkPainter::Paint(const InkBrush& brush, InkCanvas& canvas, const Vector3& world) {
    auto target = canvas.PaintTexture();
    if (!target) return false;
    Vector2 uv;
    float worldPerUv = 1.0f, distance = 0.0f;
    if (!canvas.WorldToUv(world, uv, worldPerUv, distance) || distance > brush.scale) return false;
    // From world to texture units: radius 0.5 at 2 units per coordinate gives 0.25.
    PaintUv(brush, *target, uv, brush.scale / std::max(worldPerUv, 1e-6f));
    return true;
}

void InkPainter::PaintUv(const InkBrush& brush, RenderTexture& target, Vector2 uv, float radiusUv) {
    target.EnableRandomWrite();
    const int w = target.Width(), h = target.Height();
    // Pixel centres lie at half steps, hence the 0.5: coordinate 0.5 on 256 pixels is 127.5,
    // midway between pixels 127 and 128.
    const float cx = uv.x * static_cast<float>(w) - 0.5f, cy = uv.y * static_cast<float>(h) - 0.5f;
    // Separate radii keep the brush round in texture coordinates when the texture is not square.
    // The half-pixel minimum also keeps the divisions below off zero.
    const float rx = std::max(0.5f, radiusUv * static_cast<float>(w)), ry = std::max(0.5f, radiusUv * static_cast<float>(h));
    // The brush's box is clipped to the texture, so marks don't wrap round to the opposite edge.
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - rx))), x1 = std::min(w - 1, static_cast<int>(std::ceil(cx + rx)));
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - ry))), y1 = std::min(h - 1, static_cast<int>(std::ceil(cy + ry)));
    if (x0 > x1 || y0 > y1) return;
    // Kept below 1 so the fade never divides by zero.
    const float hard = std::clamp(brush.hardness, 0.0f, 0.999f);
    const float ink[4] = {brush.color.r, brush.color.g, brush.color.b, brush.color.a};
    uint8_t* pixels = target.MutablePixels();
    for (int y = y0; y <= y1; ++y) {
        const float dy = (static_cast<float>(y) - cy) / ry;
        for (int x = x0; x <= x1; ++x) {
            const float dx = (static_cast<float>(x) - cx) / rx;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1.0f) continue;
            // With hardness 0.8, distance 0.95 gives 0.25, which the smoothing step below turns
            // into about 0.16.
            float strength = d <= hard ? 1.0f : (1.0f - d) / (1.0f - hard);
            strength = strength * strength * (3.0f - 2.0f * strength);
            uint8_t* p = pixels + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            for (int ch = 0; ch < 4; ++ch) {
                const float old = p[ch] / 255.0f;
                float value = old;
                switch (brush.blend) {
                    case InkBlend::Max: value = std::max(old, ink[ch] * strength); break;
                    case InkBlend::Alpha: value = old + (ink[ch] - old) * strength * brush.color.a; break;
                    case InkBlend::Add: value = old + ink[ch] * strength; break;
                }
                // Clamped before narrowing: `Add` can exceed 1, and 1.2 would become 306 and wrap
                // to 50.
                p[ch] = static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
            }
        }
    }
    target.MarkChanged();
}

}  // namespace wob
