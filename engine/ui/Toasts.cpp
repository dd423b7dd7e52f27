/*
 * Shows short messages one at a time in a pill near the bottom of the window. `Show` translates a
 * message and hands it to the engine's `Toasts` service, which displays it at once or queues it.
 * Two engine hooks drive the rest: one advances the timer and takes the next message, the other
 * rebuilds the draw list from the current message and its opacity. An empty `showing_` means that
 * nothing is on screen.
 */
#include "engine/ui/Toasts.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/device/Language.h"
#include "engine/device/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/render/Texture.h"

namespace wob {

namespace {
// The toast's look, in units of a 1080×1920 layout (scaled to the window like a canvas that
// matches width and height halfway).
constexpr float REFERENCE_WIDTH = 1080.0f;
constexpr float REFERENCE_HEIGHT = 1920.0f;
constexpr float FONT_SIZE = 46.0f;
// Padding is per side, so it counts twice in the pill's size.
constexpr float PAD_X = 56.0f;
constexpr float PAD_Y = 30.0f;
constexpr float LINE_HEIGHT = 1.3f;
// DejaVu Sans Bold runs about this wide per character, in em (a little over, for small sizes
// where hinting widens it); enough to size the pill.
constexpr float CHAR_WIDTH_EM = 0.7f;
// Where the pill's middle sits, as a share of the window height from the bottom.
constexpr float HEIGHT_SHARE = 0.2f;
constexpr const char* FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const Color PILL{0.08f, 0.04f, 0.16f, 0.9f};
const Color LABEL{1.0f, 1.0f, 1.0f, 1.0f};

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", stored as two bytes,
// counts once.
int CodePoints(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// A white disc on transparent, for the pill's round ends.
std::shared_ptr<Texture2D> MakeDisc() {
    constexpr int size = 64;
    auto disc = std::make_shared<Texture2D>(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            // Opacity falls from 1 to 0 over the last pixel of the radius, which smooths the edge:
            // a pixel centre 31.5 from the middle gets 0.5.
            const float a = Mathf::Clamp01(r - std::sqrt(dx * dx + dy * dy));
            disc->SetPixel(x, y, Color{1.0f, 1.0f, 1.0f, a});
        }
    disc->Apply();
    return disc;
}

UiDrawItem Quad(Rect r, Rect uv, std::shared_ptr<Texture> texture, Color color) {
    UiDrawItem item;
    item.kind = UiItemKind::Quad;
    item.color = color;
    item.bounds = r;
    // Corners run bottom-left, top-left, top-right, bottom-right, the same order as
    // `RectTransform::GetWorldCorners`.
    item.quad.corners[0] = {r.XMin(), r.YMin()};
    item.quad.corners[1] = {r.XMin(), r.YMax()};
    item.quad.corners[2] = {r.XMax(), r.YMax()};
    item.quad.corners[3] = {r.XMax(), r.YMin()};
    item.quad.uv = uv;
    item.quad.texture = std::move(texture);
    return item;
}
}  // namespace

Toasts::Toasts(Engine& engine) : engine_(engine) {
    // Real time: a toast over a paused game still goes away.
    advanceHook_ = engine_.AddHook(FramePhase::Tweens, [this] { Advance(); });
    renderHook_ = engine_.AddHook(FramePhase::Render, [this] { BuildDrawList(); }, RENDER_HOOK_ORDER);
}

// The hooks capture `this`, so they must not outlive the object.
Toasts::~Toasts() {
    engine_.RemoveHook(advanceHook_);
    engine_.RemoveHook(renderHook_);
}

Toasts* Toasts::Find() {
    Engine* e = Engine::TryCurrent();
    return e ? e->FindService<Toasts>() : nullptr;
}

void Toasts::Show(const std::string& message) {
    Engine* e = Engine::TryCurrent();
    if (!e || message.empty()) return;
    // Translated before queueing, so duplicates are compared, and history is kept, in the language
    // shown.
    e->Service<Toasts>().Enqueue(Language::Tr(message));
}

void Toasts::Enqueue(const std::string& message) {
    if (showing_.empty()) {
        showing_ = message;
        elapsed_ = 0.0f;
        // History records a message when it appears, not when it is queued; one dropped from the
        // queue never enters it.
        history_.push_back(message);
        return;
    }
    // The same message again while it shows (a player tapping on) keeps it up a while longer.
    if (message == showing_) {
        // Goes back to the end of the fade-in, so a message already fading out returns to full
        // opacity. One still fading in is left as it is.
        elapsed_ = std::min(elapsed_, FADE_SECONDS);
        return;
    }
    if (std::find(waiting_.begin(), waiting_.end(), message) != waiting_.end()) return;
    waiting_.push_back(message);
    // When the queue is over its limit, the message that has waited longest is dropped.
    if (waiting_.size() > MAX_WAITING) waiting_.pop_front();
}

void Toasts::Advance() {
    if (showing_.empty()) return;
    elapsed_ += Time::UnscaledDeltaTime();
    if (elapsed_ < SHOW_SECONDS) return;
    showing_.clear();
    // Restarts from zero rather than carrying over the excess time, so the next message gets its
    // full fade-in.
    elapsed_ = 0.0f;
    if (waiting_.empty()) return;
    showing_ = waiting_.front();
    waiting_.pop_front();
    history_.push_back(showing_);
}

float Toasts::Alpha() const {
    if (showing_.empty()) return 0.0f;
    const float in = Mathf::Clamp01(elapsed_ / FADE_SECONDS);
    const float out = Mathf::Clamp01((SHOW_SECONDS - elapsed_) / FADE_SECONDS);
    // Whichever fade is lower wins: half of `FADE_SECONDS` after the start or before the end, the
    // opacity is 0.5.
    return std::min(in, out);
}

void Toasts::BuildDrawList() {
    // Cleared before the early return, so the last toast does not linger in the list once it has
    // ended.
    drawList_.Clear();
    drawList_.screenWidth = Screen::width;
    drawList_.screenHeight = Screen::height;
    const float alpha = Alpha();
    if (showing_.empty() || alpha <= 0.0f) return;
    if (!disc_) disc_ = MakeDisc();

    const float w = static_cast<float>(std::max<int>(Screen::width, 1));
    const float h = static_cast<float>(std::max<int>(Screen::height, 1));
    // The geometric mean of both ratios: 1 at 1080×1920, and about 1.41 when only the width
    // doubles.
    const float scale = std::sqrt((w / REFERENCE_WIDTH) * (h / REFERENCE_HEIGHT));
    int lines = 1, longest = 0, current = 0;
    // Runs one step past the last character so that the final line is measured too; "ab\ncde"
    // gives 2 lines and a longest of 3.
    for (size_t i = 0, start = 0; i <= showing_.size(); ++i)
        if (i == showing_.size() || showing_[i] == '\n') {
            current = CodePoints(showing_.substr(start, i - start));
            longest = std::max(longest, current);
            if (i < showing_.size()) ++lines;
            start = i + 1;
        }
    float fontPx = FONT_SIZE * scale;
    float textW = longest * CHAR_WIDTH_EM * fontPx;
    // A long message shrinks to fit the window rather than running off its sides.
    const float room = w * 0.9f - 2.0f * PAD_X * scale;
    // At scale 1 in a 1080-wide window the room is 972 - 112 = 860. Thirty characters need 966, so
    // the font shrinks from 46 to about 41.
    if (textW > room && textW > 0.0f) {
        fontPx *= room / textW;
        textW = room;
    }
    const float textH = lines * LINE_HEIGHT * fontPx;
    const float pillH = textH + 2.0f * PAD_Y * scale;
    const float radius = pillH * 0.5f;
    // Never narrower than it is high, so the middle piece, `pillW` less two radii, cannot get a
    // negative width.
    const float pillW = std::max(textW + 2.0f * PAD_X * scale, pillH);
    const float cx = w * 0.5f, cy = h * HEIGHT_SHARE;
    const float left = cx - pillW * 0.5f, bottom = cy - pillH * 0.5f;

    Color pill = PILL;
    pill.a *= alpha;
    // The left half of the disc, the untextured middle and the right half meet without
    // overlapping; an overlap would show as a darker band in the translucent pill.
    drawList_.items.push_back(Quad(Rect(left, bottom, radius, pillH), Rect(0.0f, 0.0f, 0.5f, 1.0f), disc_, pill));
    drawList_.items.push_back(Quad(Rect(left + radius, bottom, pillW - 2.0f * radius, pillH),
                                   Rect(0.0f, 0.0f, 1.0f, 1.0f), nullptr, pill));
    drawList_.items.push_back(
        Quad(Rect(left + pillW - radius, bottom, radius, pillH), Rect(0.5f, 0.0f, 0.5f, 1.0f), disc_, pill));

    UiDrawItem text;
    text.kind = UiItemKind::Text;
    text.color = LABEL;
    text.color.a *= alpha;
    text.bounds = Rect(left, bottom, pillW, pillH);
    text.text = drawList_.TakeText();
    text.text.text = showing_;
    text.text.font = FONT;
    text.text.pixelSize = fontPx;
    text.text.alignment = TextAnchor::MiddleCenter;
    drawList_.items.push_back(std::move(text));
}

const UiDrawList& CurrentUiOverlayList() {
    // Static, so the returned reference stays valid when there is no `Toasts` service.
    static const UiDrawList empty;
    Toasts* toasts = Toasts::Find();
    return toasts ? toasts->DrawList() : empty;
}

}  // namespace wob
