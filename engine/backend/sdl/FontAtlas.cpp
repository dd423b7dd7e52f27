/*
 * Turns UTF-8 text into code points and code points into glyph cells on shared one-channel
 * textures. A text asks FontLibrary for the atlas of a file and size, and the atlas rasterises a
 * glyph the first time it is asked for, lets GlyphPages find a cell, uploads the coverage there
 * and caches the result. Atlases of the same file share one FontFace whose size changes between
 * them, so an atlas sets its size before it reads metrics or renders. Creating pages, uploading
 * and destroying pages need the GL context to be current.
 */
#include "engine/backend/sdl/FontAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/log/Log.h"

namespace wob {

namespace {
// The free column and row kept to the right of and below a glyph, so that linear filtering at its
// edge blends with empty pixels and not with a neighbour.
constexpr int kPadding = 1;
constexpr int kClearRows = 32;  // a band of an empty page cleared at once
constexpr int kMinRows = 256;   // the shortest page; pages are this times a power of two
}  // namespace

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    DecodeUtf8(text, out);
    return out;
}

// The lead byte gives the number of continuation bytes and the top bits; each continuation byte
// then adds six bits. E2 82 AC starts with 2, becomes (2 << 6) | 2 = 130, then (130 << 6) | 0x2C =
// 8364, which is U+20AC.
void DecodeUtf8(const std::string& text, std::vector<uint32_t>& out) {
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        int extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + static_cast<size_t>(k) >= n || (s[i + static_cast<size_t>(k)] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[i + static_cast<size_t>(k)] & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so a good character right after a cut-off sequence
            // survives: E2 82 41 gives U+FFFD for E2, U+FFFD for the stray 82, then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
}

// Place clears a fresh page in whole bands; a height that is no multiple of the band would make
// the last upload reach past the texture, which GL rejects.
static_assert(kMinRows % kClearRows == 0 && GlyphPages::PAGE_SIDE % kMinRows == 0, "the bands cover every page");

GlyphPages::~GlyphPages() {
    for (auto& p : pages_)
        if (p.texture) glDeleteTextures(1, &p.texture);
}

// Picks the first height from kMinRows upwards, by doubling, that is at least half the window's,
// capped at PAGE_SIDE: 960 pixels need 480, so 512 rows; 1080 need 540, so 1024. Pages already
// made keep their height.
void GlyphPages::FitTo(int drawableHeight) {
    rows_ = kMinRows;
    while (rows_ < PAGE_SIDE && rows_ < drawableHeight / 2) rows_ *= 2;
}

// Cells go left to right on a shelf as tall as its tallest glyph, and the next shelf starts below
// it. Only the newest page is tried, so room left on earlier pages stays unused. With shelfX at
// 1000, a glyph 30 wide would end at 1031 with its padding, past 1024, and opens a new shelf.
bool GlyphPages::Place(int w, int h, int& page, int& x, int& y) {
    if (w + kPadding > PAGE_SIDE || h + kPadding > PAGE_SIDE) return false;
    if (!pages_.empty()) {
        Page& p = pages_.back();
        if (p.shelfX + w + kPadding > PAGE_SIDE) {  // next shelf
            p.shelfY += p.shelfHeight + kPadding;
            p.shelfX = 0;
            p.shelfHeight = 0;
        }
        // Checked after a possible move to the next shelf. A glyph that does not fit below falls
        // through to a fresh page.
        if (p.shelfY + h + kPadding <= p.rows) {
            page = static_cast<int>(pages_.size()) - 1;
            x = p.shelfX;
            y = p.shelfY;
            p.shelfX += w + kPadding;
            p.shelfHeight = std::max(p.shelfHeight, h);
            return true;
        }
    }
    Page fresh;
    fresh.rows = rows_;
    // A glyph taller than a page of the usual size gets a page it fits.
    while (fresh.rows < h + kPadding) fresh.rows *= 2;
    glGenTextures(1, &fresh.texture);
    glBindTexture(GL_TEXTURE_2D, fresh.texture);
    // One byte a pixel: the coverage, which the sprite shader reads as alpha over white (see
    // GLYPH_SPRITE_MODE). The
    // page starts empty (the padding between glyphs is sampled), cleared a band at a time so
    // the clearing takes no page-sized buffer of its own.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, PAGE_SIDE, fresh.rows, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    const std::vector<uint8_t> clear(static_cast<size_t>(PAGE_SIDE) * kClearRows, 0);
    for (int row = 0; row < fresh.rows; row += kClearRows)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row, PAGE_SIDE, kClearRows, GL_RED, GL_UNSIGNED_BYTE, clear.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // WebGL 2 has no texture swizzle, so this is for desktop contexts only: a stored coverage c is
    // sampled there as (1, 1, 1, c).
    if constexpr (!GL_ES_CONTEXT) {  // read as white with the coverage for alpha
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    pages_.push_back(fresh);
    Page& p = pages_.back();
    page = static_cast<int>(pages_.size()) - 1;
    x = 0;
    y = 0;
    p.shelfX = w + kPadding;
    p.shelfHeight = h;
    return true;
}

bool FontFace::UseSize(int size) {
    // Atlases of different sizes take turns on this face, and setting a size drops SDL2_ttf's
    // cached glyphs, so an unchanged size must cost nothing.
    if (size == pixelSize) return true;
    // The same state a face freshly opened at this size has: metrics, hinting, an empty cache.
    if (TTF_SetFontSize(font, size) != 0) {
        Log::Error("A font cannot be set to " + std::to_string(size) + " pixels: " + TTF_GetError());
        pixelSize = 0;  // unknown now: the next atlas sets its size again
        return false;
    }
    pixelSize = size;
    return true;
}

FontAtlas::FontAtlas(FontFace& face, int pixelSize, GlyphPages& pages)
    : face_(face), pixelSize_(pixelSize), pages_(pages) {
    // The size comes first because another atlas may have left the face at its own; the two
    // metrics below are read once and kept.
    face_.UseSize(pixelSize_);
    lineSkip_ = TTF_FontLineSkip(face_.font);
    height_ = TTF_FontHeight(face_.font);
}

// Looks in the cached glyphs, then among the known missing ones, and only then asks the font. A
// missing code point is answered with the glyph of '?'; when '?' itself is missing the answer is
// null, which also ends the recursion.
const FontAtlas::Glyph* FontAtlas::Get(uint32_t codepoint) {
    if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return &it->second;
    if (missing_.count(codepoint)) return codepoint == '?' ? nullptr : Get('?');
    TTF_Font* font = face_.font;
    if (!TTF_GlyphIsProvided32(font, codepoint) && codepoint != ' ') {
        missing_[codepoint] = true;
        return codepoint == '?' ? nullptr : Get('?');
    }
    if (!face_.UseSize(pixelSize_)) return nullptr;  // not kept: a later call tries again
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &advance);
    g.advance = advance;
    const SDL_Color white{255, 255, 255, 255};
    // A space is never rendered: it keeps an advance but a zero-sized cell, so it moves the pen
    // without anything to draw.
    SDL_Surface* rendered = codepoint == ' ' ? nullptr : TTF_RenderGlyph32_Blended(font, codepoint, white);
    if (rendered) {
        // In this format the bytes of a pixel lie in memory as R, G, B, A on a little-endian
        // machine, so the coverage is the fourth byte, read below at col * 4 + 3.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(rendered);
        if (rgba) {
            int page = 0, x = 0, y = 0;
            if (pages_.Place(rgba->w, rgba->h, page, x, y)) {
                // The coverage alone; the colour is the text's tint.
                std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
                SDL_LockSurface(rgba);
                for (int row = 0; row < rgba->h; ++row) {
                    // Rows are stepped by pitch, since a surface may pad them beyond width * 4
                    // bytes.
                    const auto* src = static_cast<const uint8_t*>(rgba->pixels) + row * rgba->pitch;
                    for (int col = 0; col < rgba->w; ++col)
                        pixels[static_cast<size_t>(row) * static_cast<size_t>(rgba->w) + static_cast<size_t>(col)] =
                            src[col * 4 + 3];
                }
                SDL_UnlockSurface(rgba);
                glBindTexture(GL_TEXTURE_2D, pages_.Texture(page));
                // The copied rows are packed without gaps; with GL's default alignment of 4, a
                // glyph 13 pixels wide would be read as 16 bytes a row and come out slanted.
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, rgba->w, rgba->h, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
                g.page = page;
                g.width = rgba->w;
                g.height = rgba->h;
                g.u0 = static_cast<float>(x) / GlyphPages::PAGE_SIDE;
                // Pages differ in height, so v is divided by this page's own rows: y = 64 gives
                // 0.125 on a page of 512 rows but 0.0625 on one of 1024.
                const float rows = static_cast<float>(pages_.Rows(page));
                g.v0 = static_cast<float>(y) / rows;
                g.u1 = static_cast<float>(x + rgba->w) / GlyphPages::PAGE_SIDE;
                g.v1 = static_cast<float>(y + rgba->h) / rows;
            }
            SDL_FreeSurface(rgba);
        }
    }
    // A glyph that could not be rendered or placed is kept too, with its advance and an empty
    // cell, so it is not tried again. Map elements stay put when the table grows, so returned
    // pointers hold as long as the atlas.
    return &(glyphs_[codepoint] = g);
}

int FontAtlas::MeasureLine(const std::vector<uint32_t>& line) { return MeasureLine(line.data(), line.data() + line.size()); }

// Adds up advances without kerning. Measuring goes through Get, so it may rasterise and upload
// glyphs not seen before.
int FontAtlas::MeasureLine(const uint32_t* begin, const uint32_t* end) {
    int w = 0;
    for (const uint32_t* cp = begin; cp != end; ++cp)
        if (const Glyph* g = Get(*cp)) w += g->advance;
    return w;
}

FontLibrary::FontLibrary() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Log::Error(std::string("Text cannot be drawn: the font library did not start: ") + TTF_GetError());
        return;
    }
    ok_ = true;
}

FontLibrary::~FontLibrary() {
    // Atlases refer to the faces, so they go first; the fonts must then be closed before TTF_Quit
    // ends the library.
    atlases_.clear();
    for (auto& [file, face] : faces_)
        if (face) TTF_CloseFont(face->font);
    if (ok_) TTF_Quit();
}

FontFace* FontLibrary::Face(const std::string& file, int pixelSize) {
    if (auto it = faces_.find(file); it != faces_.end()) return it->second.get();
    // The entry exists before the file is opened, so a failure stays behind as null and the file
    // is not opened again on later calls.
    std::unique_ptr<FontFace>& face = faces_[file];
    if (TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize)) face.reset(new FontFace{f, pixelSize});
    return face.get();
}

bool FontLibrary::FileExists(const std::string& file) {
    if (auto it = exists_.find(file); it != exists_.end()) return it->second;
    // With an error code the check does not throw: a path that cannot be examined counts as
    // absent, and that answer is kept as well.
    std::error_code ec;
    return exists_[file] = std::filesystem::exists(file, ec);
}

FontAtlas* FontLibrary::Atlas(const std::string& file, int pixelSize) {
    if (!ok_) return nullptr;
    // Sizes outside the range share the atlas at its edge: 300 gives the one for 256.
    pixelSize = std::clamp(pixelSize, 4, 256);
    // Found without copying the name: texts ask for their atlas every frame.
    const std::string_view name = file.empty() ? std::string_view(DEFAULT_FONT) : std::string_view(file);
    if (auto byFile = atlases_.find(name); byFile != atlases_.end())
        if (auto it = byFile->second.find(pixelSize); it != byFile->second.end()) return it->second.get();
    const std::string path(name);
    FontFace* f = Face(path, pixelSize);
    if (!f && path != DEFAULT_FONT) {
        if (!reported_[path]) {
            Log::Error("Font '" + path + "' cannot be opened (" + TTF_GetError() + "); using the default font");
            reported_[path] = true;
        }
        // The empty name stands for the default font, so this goes one level deep at most. No
        // atlas is stored under the failed name.
        return Atlas("", pixelSize);
    }
    if (!f) {
        if (!reported_[path]) {
            Log::Error("The default font '" + path + "' cannot be opened (" + TTF_GetError() +
                       "); install fonts-dejavu-core to see text");
            reported_[path] = true;
        }
        return nullptr;
    }
    auto atlas = std::make_unique<FontAtlas>(*f, pixelSize, pages_);
    FontAtlas* raw = atlas.get();
    atlases_[path][pixelSize] = std::move(atlas);
    return raw;
}

}  // namespace wob
