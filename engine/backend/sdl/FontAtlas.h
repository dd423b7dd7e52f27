#pragma once
#include "engine/backend/sdl/Gl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace wob {

// The atlas pages every font and size packs its glyphs into (one-channel textures: the glyph's
// coverage, drawn as the alpha of the text's colour), shelf by shelf; a new page only when the
// last one is full, so a handful of sizes share one texture instead of each holding its own.
// Pages are PAGE_SIDE wide and as tall as the window's texts need (`FitTo`).
class GlyphPages {
public:
    static constexpr int PAGE_SIDE = 1024;

    GlyphPages() = default;
    // Pages made from now on are sized for a window `drawableHeight` pixels tall: texts scale
    // with the window, and all the glyphs a game at 960 pixels shows take under 300 rows.
    void FitTo(int drawableHeight);
    ~GlyphPages();
    GlyphPages(const GlyphPages&) = delete;
    GlyphPages& operator=(const GlyphPages&) = delete;

    // A free w×h cell: its page and top-left corner; false when it can never fit a page.
    bool Place(int w, int h, int& page, int& x, int& y);
    GLuint Texture(int page) const { return pages_[static_cast<size_t>(page)].texture; }
    int Rows(int page) const { return pages_[static_cast<size_t>(page)].rows; }
    size_t Count() const { return pages_.size(); }

private:
    struct Page {
        GLuint texture = 0;
        int rows = PAGE_SIDE;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
    };
    std::vector<Page> pages_;
    int rows_ = PAGE_SIDE;  // of the next page
};

// One font file opened once for all its sizes: SDL2_ttf's face, shaping tables and glyph cache
// are a few hundred kilobytes each, and texts ask for a dozen sizes. The atlas that rasterises
// a glyph sets the size it needs first.
struct FontFace {
    TTF_Font* font = nullptr;
    int pixelSize = 0;  // the size the face is set to now

    // False (logged) when the face cannot take the size.
    bool UseSize(int size);
};

// Glyphs of one font at one pixel size, rasterised with SDL2_ttf on first use and packed into
// the shared glyph pages.
class FontAtlas {
public:
    struct Glyph {
        int page = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // v0 the top row
        int width = 0;                         // the rasterised cell in pixels
        int height = 0;
        int advance = 0;
    };

    FontAtlas(FontFace& face, int pixelSize, GlyphPages& pages);
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Null for a code point the font cannot draw and that has no fallback.
    const Glyph* Get(uint32_t codepoint);
    GLuint PageTexture(int page) const { return pages_.Texture(page); }
    int PixelSize() const { return pixelSize_; }
    int LineSkip() const { return lineSkip_; }
    int Height() const { return height_; }
    // Pixels from the left of the first glyph to the end of the last advance.
    int MeasureLine(const std::vector<uint32_t>& line);
    int MeasureLine(const uint32_t* begin, const uint32_t* end);

private:
    FontFace& face_;
    int pixelSize_;
    int lineSkip_ = 0;
    int height_ = 0;
    GlyphPages& pages_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::unordered_map<uint32_t, bool> missing_;
};

// Opens font files through SDL2_ttf, each once, and keeps one atlas per file and pixel size.
class FontLibrary {
public:
    static constexpr const char* DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool Ok() const { return ok_; }
    void FitPagesTo(int drawableHeight) { pages_.FitTo(drawableHeight); }
    // `file` empty: the default font. A file that cannot be opened falls back to the default
    // (logged once). Null only when no font at all can be opened.
    FontAtlas* Atlas(const std::string& file, int pixelSize);
    // Whether a font file is there, asked of the file system once per name (texts name their
    // font every frame).
    bool FileExists(const std::string& file);
    const GlyphPages& Pages() const { return pages_; }

private:
    // The file's face, opened at `pixelSize` the first time; null when it cannot be opened.
    FontFace* Face(const std::string& file, int pixelSize);

    bool ok_ = false;
    GlyphPages pages_;  // outlives the atlases, which are gone first
    std::unordered_map<std::string, bool> exists_;
    std::map<std::string, std::unique_ptr<FontFace>> faces_;  // by file; null for one that failed
    std::map<std::string, std::map<int, std::unique_ptr<FontAtlas>>, std::less<>> atlases_;  // by file, then size
    std::map<std::string, bool> reported_;
};

// UTF-8 to code points; a broken sequence becomes U+FFFD instead of stopping the text.
std::vector<uint32_t> DecodeUtf8(const std::string& text);
// The same into `out`, reusing its room.
void DecodeUtf8(const std::string& text, std::vector<uint32_t>& out);

}  // namespace wob
