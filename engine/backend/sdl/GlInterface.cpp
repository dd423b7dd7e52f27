// The screen interface: the draw list engine/ui builds each frame, painted over the scene
// cameras in window pixels.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <tuple>

#include "engine/backend/sdl/GlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Toasts.h"
#include "engine/ui/UiDrawList.h"

namespace wob {

// Paints the frame's main draw list over whatever the screen already holds. Nothing happens until
// `Init` has succeeded.
void GlRenderer::DrawInterface(const RenderFrame&) {
    if (!ready_) return;
    PaintInterface(CurrentUiDrawList());
}

// Takes the same path as `DrawInterface` with the overlay's own list, so calling it afterwards
// puts the overlay on top.
void GlRenderer::DrawOverlay(const RenderFrame&) {
    if (!ready_) return;
    PaintInterface(CurrentUiOverlayList());
}

// Turns the items into triangles in `batch_` and draws them in list order, later items over
// earlier ones. Neighbouring items share a draw call until the texture, sprite mode or clipping
// changes.
void GlRenderer::PaintInterface(const UiDrawList& list) {
    if (list.items.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth_, drawableHeight_);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // A list built for another size (a resize between build and draw) is stretched to fit.
    const float sx = list.screenWidth > 0 ? static_cast<float>(drawableWidth_) / static_cast<float>(list.screenWidth) : 1.0f;
    const float sy = list.screenHeight > 0 ? static_cast<float>(drawableHeight_) / static_cast<float>(list.screenHeight) : 1.0f;
    const Matrix4x4 ortho = Matrix4x4::Ortho(0.0f, static_cast<float>(drawableWidth_), 0.0f,
                                             static_cast<float>(drawableHeight_), -1.0f, 1.0f);
    // Has to come before the first flush: `FlushSprites` takes its matrix and fog choice from what
    // is stored here. The interface takes no fog.
    UseSprite(ortho, Vector3::zero, false);

    GLuint batchTexture = white_;
    int batchMode = 0;  // 0 pictures, GLYPH_SPRITE_MODE glyph pages
    bool batchClipped = false;
    Rect batchClip;
    auto flush = [&] {
        if (batch_.empty()) return;
        if (batchClipped) {
            glEnable(GL_SCISSOR_TEST);
            // Both glScissor and the list count y upward from the bottom, so the clip rectangle is
            // scaled but not flipped.
            glScissor(static_cast<GLint>(std::floor(batchClip.x * sx)), static_cast<GLint>(std::floor(batchClip.y * sy)),
                      static_cast<GLsizei>(std::ceil(batchClip.width * sx)), static_cast<GLsizei>(std::ceil(batchClip.height * sy)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        FlushSprites(batchTexture, batchMode);
    };
    // Must run before an item's vertices are pushed, since the flush draws what is waiting with
    // the old settings. Clip rectangles are compared only for clipped items.
    auto use = [&](GLuint texture, const UiDrawItem& item, int mode = 0) {
        if (texture != batchTexture || mode != batchMode || item.clipped != batchClipped ||
            (item.clipped && item.clipRect != batchClip)) {
            flush();
            batchTexture = texture;
            batchMode = mode;
            batchClipped = item.clipped;
            batchClip = item.clipRect;
        }
    };
    auto vertex = [&](Vector2 p, Vector2 uv, const Color& c) {
        batch_.push_back({p.x * sx, p.y * sy, 0.0f, uv.x, uv.y, c.r, c.g, c.b, c.a});
    };

    for (const UiDrawItem& item : list.items) {
        ++stats_.uiItems;
        if (item.color.a <= 0.0f) continue;
        if (item.kind == UiItemKind::Quad) {
            const UiQuad& q = item.quad;
            use(q.texture ? TextureFor(*q.texture) : white_, item);
            if (!q.triangles.empty()) {
                // A leftover of one or two vertices is ignored: 7 vertices give two triangles.
                for (size_t i = 0; i + 2 < q.triangles.size(); i += 3)
                    for (size_t k = 0; k < 3; ++k) vertex(q.triangles[i + k].position, q.triangles[i + k].uv, item.color);
            } else {
                const Vector2 uv[4] = {{q.uv.x, q.uv.y}, {q.uv.x, q.uv.YMax()}, {q.uv.XMax(), q.uv.YMax()}, {q.uv.XMax(), q.uv.y}};
                for (int i : {0, 1, 2, 0, 2, 3}) vertex(q.corners[i], uv[i], item.color);
            }
            continue;
        }

        const UiText& t = item.text;
        static const std::string defaultFont;
        const std::string& file = !t.font.empty() && fonts_.FileExists(t.font) ? t.font : defaultFont;
        // Glyphs are rasterised at their size on the drawable rather than stretched: 18 list
        // pixels at a `sy` of 1.5 give 27. The minimum of 1 keeps tiny text from asking for size
        // 0.
        const int pixels = std::max(1, static_cast<int>(std::lround(t.pixelSize * sy)));
        FontAtlas* atlas = fonts_.Atlas(file, pixels);
        if (!atlas) continue;
        // Refills `textLines_`, whose pointers lead into `textCodes_`, so they hold only until the
        // next call. Even empty text gives one line, which keeps `lines.size() - 1` below from
        // wrapping round.
        SplitLines(t.text);
        const auto& lines = textLines_;
        // Layout in drawable pixels; positions go back to list pixels for `vertex`.
        const Rect b{item.bounds.x * sx, item.bounds.y * sy, item.bounds.width * sx, item.bounds.height * sy};
        const float skip = static_cast<float>(atlas->LineSkip());
        const float blockHeight = skip * static_cast<float>(lines.size() - 1) + static_cast<float>(atlas->Height());
        const int row = TextAnchorRow(t.alignment), column = TextAnchorColumn(t.alignment);
        // `top` is the upper edge of the first line, with y upward. For a box from 100 to 160 and
        // a block 40 high, it is 160 for row 0, 150 for row 1 and 140 for row 2.
        float top = b.YMax();
        if (row == 1) top = b.y + (b.height + blockHeight) * 0.5f;
        if (row == 2) top = b.y + blockHeight;
        top = std::round(top);
        for (size_t li = 0; li < lines.size(); ++li) {
            const float width = static_cast<float>(atlas->MeasureLine(lines[li].begin, lines[li].end));
            float pen = b.x;
            // A line wider than its box sticks out equally on both sides: 120 in a box of 100
            // starts 10 to the left.
            if (column == 1) pen = b.x + (b.width - width) * 0.5f;
            if (column == 2) pen = b.XMax() - width;
            pen = std::round(pen);
            const float y0 = top - skip * static_cast<float>(li);
            for (const uint32_t* cp = lines[li].begin; cp != lines[li].end; ++cp) {
                const FontAtlas::Glyph* g = atlas->Get(*cp);
                if (!g) continue;
                // Glyphs without a picture still move the pen below.
                if (g->width > 0) {
                    use(atlas->PageTexture(g->page), item, GLYPH_SPRITE_MODE);
                    // Dividing by the scale cancels the multiplication in `vertex`, so the glyph
                    // keeps its size in drawable pixels.
                    const float x0 = pen / sx, x1 = (pen + static_cast<float>(g->width)) / sx;
                    const float yt = y0 / sy, yb = (y0 - static_cast<float>(g->height)) / sy;
                    const Vector2 p[4] = {{x0, yb}, {x0, yt}, {x1, yt}, {x1, yb}};
                    const Vector2 uv[4] = {{g->u0, g->v1}, {g->u0, g->v0}, {g->u1, g->v0}, {g->u1, g->v1}};
                    for (int i : {0, 1, 2, 0, 2, 3}) vertex(p[i], uv[i], item.color);
                }
                pen += static_cast<float>(g->advance);
            }
        }
    }
    // The last batch has no later change to push it out, and it needs the blending that is
    // switched off below.
    flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // Depth writes must be back on before a later depth clear, because glClear obeys the depth
    // mask.
    glDepthMask(GL_TRUE);
}

}  // namespace wob
