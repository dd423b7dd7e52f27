// Writes the interface pictures (content/UI/*.png) and the skin previews
// (content/Skins/Preview/*.png): flat icons drawn from distance fields (circles, rounded boxes,
// polygons, strokes) with soft edges, in the game's bright colours. A rerun writes the same files.
// Usage: ui_pictures [content-dir] (default: ./content).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// Channels run 0..1 and the colour is straight, not premultiplied by `a`. Blend, Bled and Save
// rely on that, so a faint edge pixel still carries its full colour.
struct Rgba {
    float r, g, b, a;
};

// Takes 0xRRGGBB, with opacity given apart: 0x7DF9E3 gives r = 125/255 = 0.49, g = 249/255 = 0.98,
// b = 227/255 = 0.89.
Rgba Hex(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

// Serves as a point, as an offset (Move) and as a pair of half sizes (Box).
struct P {
    float x, y;
};

// Signed distances in picture units (0..1 across the picture, y up); negative inside.
using Shape = std::function<float(P)>;

// The lambdas here capture by value, so a shape owns copies of its operands and can outlive the
// function that built it, as KeyShape's result does.
Shape Circle(P c, float r) {
    return [=](P p) { return std::hypot(p.x - c.x, p.y - c.y) - r; };
}
// `half` is the full half size with the rounding included: the box is shrunk by `round`, then the
// distance is reduced by `round` again. With half.x 0.28 and round 0.03, a point 0.28 right of the
// centre gives qx = 0.03 and a distance of 0.03 - 0.03 = 0, exactly on the edge. Keep `round` no
// larger than the smaller half size, or the shape falls short of `half`.
Shape Box(P c, P half, float round = 0.0f) {
    return [=](P p) {
        const float qx = std::fabs(p.x - c.x) - half.x + round;
        const float qy = std::fabs(p.y - c.y) - half.y + round;
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - round;
    };
}
// A convex polygon, corners counter-clockwise.
Shape Poly(std::vector<P> corners) {
    // The largest distance to an edge line decides, so a point is inside when it lies behind every
    // edge. That holds for convex outlines alone. Corner order matters too: clockwise corners turn
    // the normals inwards and leave no point of the polygon negative. Past a corner the result is
    // smaller than the true distance.
    return [=](P p) {
        float d = -1e9f;
        for (size_t i = 0; i < corners.size(); ++i) {
            const P a = corners[i];
            const P b = corners[(i + 1) % corners.size()];
            const float ex = b.x - a.x, ey = b.y - a.y;
            const float len = std::hypot(ex, ey);
            // Outward normal of a counter-clockwise edge.
            const float nx = ey / len, ny = -ex / len;
            d = std::max(d, (p.x - a.x) * nx + (p.y - a.y) * ny);
        }
        return d;
    };
}
// A stroke with round ends and half-width `r`. `h` is how far along a-b the nearest point lies,
// clamped so that points past an end measure to that end. The two ends must differ, since their
// squared distance is the divisor.
Shape Segment(P a, P b, float r) {
    return [=](P p) {
        const float px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
        const float h = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.0f, 1.0f);
        return std::hypot(px - bx * h, py - by * h) - r;
    };
}
// `width` is half the stroke: radius 0.13 with width 0.025 covers 0.105 to 0.155 from the centre.
Shape Ring(P c, float r, float width) {
    return [=](P p) { return std::fabs(std::hypot(p.x - c.x, p.y - c.y) - r) - width; };
}
Shape Union(Shape a, Shape b) {
    return [=](P p) { return std::min(a(p), b(p)); };
}
// Keeps what is inside `a` and outside `b`; negating `b` swaps its inside and outside, so the
// order of the arguments matters.
Shape Cut(Shape a, Shape b) {
    return [=](P p) { return std::max(a(p), -b(p)); };
}
// Lowering each distance by `by` moves the edge outwards by that much, which makes outlines from
// the shape itself.
Shape Grow(Shape a, float by) {
    return [=](P p) { return a(p) - by; };
}
// The sample point is shifted back by `by`, which carries the shape forward by it. With y up, a
// negative y moves the shape down.
Shape Move(Shape a, P by) {
    return [=](P p) { return a(P{p.x - by.x, p.y - by.y}); };
}

// A canvas painted back to front: later fills cover earlier ones. Shapes use y up, while rows are
// stored top first, as Save hands them to the PNG writer.
class Picture {
public:
    Picture(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, Rgba{0, 0, 0, 0}) {}

    // Paints `shape` in `color` over what is there, with an edge about one pixel soft.
    void Fill(const Shape& shape, Rgba color) {
        // One pixel of the shorter side, in picture units. Both axes run 0..1 whatever the size,
        // so shapes stretch on a canvas that is not square: on 96x128 a circle of radius 0.25 is
        // 24 pixels wide and 32 high from its centre.
        const float pixel = 1.0f / static_cast<float>(std::min(w_, h_));
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                // Samples the pixel's centre and flips y, since row 0 is the top: with 128 rows it
                // sits at 1 - 0.5/128 = 0.996.
                const P p{(x + 0.5f) / w_, 1.0f - (y + 0.5f) / h_};
                const float d = shape(p);
                // Coverage is a half on the edge itself and runs from full at 0.75 pixel inside to
                // none at 0.75 pixel outside.
                const float cover = std::clamp(0.5f - d / (1.5f * pixel), 0.0f, 1.0f);
                if (cover <= 0.0f) continue;
                Blend(px_[static_cast<size_t>(y) * w_ + x], color, cover);
            }
    }
    // `color` darkened towards the bottom, for a little depth.
    void FillShaded(const Shape& shape, Rgba top, Rgba bottom) {
        const float pixel = 1.0f / static_cast<float>(std::min(w_, h_));
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const P p{(x + 0.5f) / w_, 1.0f - (y + 0.5f) / h_};
                const float d = shape(p);
                const float cover = std::clamp(0.5f - d / (1.5f * pixel), 0.0f, 1.0f);
                if (cover <= 0.0f) continue;
                // The gradient spans the picture, not the shape: a shape lying between y 0.1 and
                // 0.5 gets just the mixes from 10% to 50% of `top`.
                const float t = p.y;
                const Rgba c{bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                             bottom.b + (top.b - bottom.b) * t, bottom.a + (top.a - bottom.a) * t};
                Blend(px_[static_cast<size_t>(y) * w_ + x], c, cover);
            }
    }
    // Works on a bled copy, so the canvas itself stays as painted. The target folder must exist
    // already; false means the PNG could not be written.
    bool Save(const std::filesystem::path& file) const {
        const std::vector<Rgba> px = Bled();
        std::vector<unsigned char> bytes(px.size() * 4);
        for (size_t i = 0; i < px.size(); ++i) {
            const Rgba& c = px[i];
            // Clamped before the cast so that no value can wrap in a byte, and rounded rather than
            // cut off: 0.5 becomes 128, not 127.
            bytes[i * 4 + 0] = static_cast<unsigned char>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            bytes[i * 4 + 1] = static_cast<unsigned char>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            bytes[i * 4 + 2] = static_cast<unsigned char>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            bytes[i * 4 + 3] = static_cast<unsigned char>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
        }
        return stbi_write_png(file.string().c_str(), w_, h_, 4, bytes.data(), w_ * 4) != 0;
    }

private:
    // The pixels nobody painted take the colour of the painted ones beside them (still fully
    // see-through): a picture drawn stretched or smaller mixes its edge with its own colour
    // then, not with black, and shows no dark fringe.
    std::vector<Rgba> Bled() const {
        std::vector<Rgba> out = px_;
        std::vector<char> known(out.size());
        // Alpha above zero marks a painted pixel. Faint edge pixels count too, because their
        // straight colour is already the right one to spread.
        for (size_t i = 0; i < out.size(); ++i) known[i] = out[i].a > 0.0f;
        // Each pass spreads colour by one pixel, so it travels at most 32 steps; pixels further
        // off stay transparent black.
        for (int pass = 0; pass < 32; ++pass) {
            // New pixels are marked in `next` while `known` is read, so a pixel filled in this
            // pass cannot feed its neighbours until the following one. Marking them in `known`
            // would drag colour right and down along the scan within a single pass.
            std::vector<char> next = known;
            bool grew = false;
            for (int y = 0; y < h_; ++y)
                for (int x = 0; x < w_; ++x) {
                    const size_t i = static_cast<size_t>(y) * w_ + x;
                    if (known[i]) continue;
                    float r = 0.0f, g = 0.0f, b = 0.0f;
                    int n = 0;
                    for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                        const int nx = x + dx, ny = y + dy;
                        // Neighbours beyond the border are skipped; without this the index would
                        // wrap into another row or leave the array.
                        if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
                        const size_t j = static_cast<size_t>(ny) * w_ + nx;
                        if (!known[j]) continue;
                        r += out[j].r;
                        g += out[j].g;
                        b += out[j].b;
                        ++n;
                    }
                    if (n == 0) continue;
                    // The plain average of the known neighbours, so reds of 1.0 and 0.5 give 0.75.
                    // Alpha stays 0, which leaves the visible picture unchanged.
                    out[i] = Rgba{r / n, g / n, b / n, 0.0f};
                    next[i] = 1;
                    grew = true;
                }
            known.swap(next);
            // Nothing left to reach, or a blank picture with no colour to spread.
            if (!grew) break;
        }
        return out;
    }
    // Source-over for straight alpha. White at half cover over the 0.22 black shadow: a = 0.5,
    // outA = 0.5 + 0.22 * 0.5 = 0.61, and each channel becomes 0.5 / 0.61 = 0.82.
    static void Blend(Rgba& dst, Rgba src, float cover) {
        const float a = src.a * cover;
        const float outA = a + dst.a * (1.0f - a);
        // Both layers are fully clear here, and going on would divide zero by zero.
        if (outA <= 0.0f) return;
        dst.r = (src.r * a + dst.r * dst.a * (1.0f - a)) / outA;
        dst.g = (src.g * a + dst.g * dst.a * (1.0f - a)) / outA;
        dst.b = (src.b * a + dst.b * dst.a * (1.0f - a)) / outA;
        // Must come last: the three colour lines above need the old alpha.
        dst.a = outA;
    }
    int w_, h_;
    // Row by row, top row first, `w_` pixels to a row. It starts fully clear, which is how Bled
    // tells untouched pixels apart.
    std::vector<Rgba> px_;
};

const Rgba WHITE = Hex(0xFFFFFF);
const Rgba SHADOW = Hex(0x000000, 0.22f);

Picture GemIcon() {
    Picture pic(128, 128);
    const Shape gem = Poly({{0.5f, 0.08f}, {0.94f, 0.58f}, {0.76f, 0.84f}, {0.24f, 0.84f}, {0.06f, 0.58f}});
    // The shadow goes down first, 0.03 lower (about 4 of 128 pixels), so the gem hides it except
    // along its lower edges.
    pic.Fill(Move(gem, {0.0f, -0.03f}), SHADOW);
    pic.FillShaded(gem, Hex(0x7DF9E3), Hex(0x18B7A0));
    pic.Fill(Poly({{0.5f, 0.08f}, {0.66f, 0.58f}, {0.34f, 0.58f}}), Hex(0xFFFFFF, 0.35f));
    pic.Fill(Poly({{0.24f, 0.84f}, {0.34f, 0.58f}, {0.06f, 0.58f}}), Hex(0xFFFFFF, 0.25f));
    pic.Fill(Poly({{0.34f, 0.58f}, {0.66f, 0.58f}, {0.58f, 0.84f}, {0.42f, 0.84f}}), Hex(0xFFFFFF, 0.5f));
    return pic;
}

Shape KeyShape() {
    // The hole is cut from the bow before the union, so it takes nothing from the shaft. The shaft
    // starts at x 0.62 - 0.28 = 0.34, inside the bow's outer edge at 0.5, and so joins it.
    const Shape bow = Cut(Circle({0.3f, 0.62f}, 0.2f), Circle({0.3f, 0.62f}, 0.09f));
    const Shape shaft = Box({0.62f, 0.62f}, {0.28f, 0.06f}, 0.03f);
    const Shape tooth1 = Box({0.8f, 0.5f}, {0.04f, 0.09f}, 0.02f);
    const Shape tooth2 = Box({0.67f, 0.52f}, {0.035f, 0.07f}, 0.02f);
    return Union(Union(bow, shaft), Union(tooth1, tooth2));
}

Picture KeyIcon(bool filled) {
    Picture pic(128, 128);
    // Lowers the bow and shaft from y 0.62 to 0.52. Both variants use this same shape, so swapping
    // one picture for the other does not shift the outline.
    const Shape key = Move(KeyShape(), {0.0f, -0.1f});
    if (filled) {
        pic.Fill(Move(key, {0.0f, -0.03f}), SHADOW);
        pic.FillShaded(key, Hex(0xFFE27A), Hex(0xF2A516));
    } else {
        pic.Fill(key, Hex(0x000000, 0.35f));
    }
    return pic;
}

Picture Disc(Rgba color, Rgba rim) {
    Picture pic(128, 128);
    pic.Fill(Circle({0.5f, 0.5f}, 0.47f), rim);
    pic.Fill(Circle({0.5f, 0.5f}, 0.41f), color);
    return pic;
}

// A round button face with a symbol.
Picture Round(Rgba face, const std::function<void(Picture&)>& symbol, bool crossed) {
    Picture pic(160, 160);
    // The shadow reaches down to y 0.01 and the face to 0.07, so a thin dark crescent shows below
    // the button.
    pic.Fill(Circle({0.5f, 0.47f}, 0.46f), Hex(0x000000, 0.25f));
    pic.FillShaded(Circle({0.5f, 0.52f}, 0.45f), face, Rgba{face.r * 0.8f, face.g * 0.8f, face.b * 0.8f, 1});
    // Symbols paint straight onto the face, so they are laid out around its centre at (0.5, 0.52).
    symbol(pic);
    if (crossed) {
        // Drawn after the symbol so that it lies on top. Its midpoint is the face's centre, and
        // with its round ends it reaches 0.39 from there, within the face's radius of 0.45.
        pic.Fill(Segment({0.26f, 0.28f}, {0.74f, 0.76f}, 0.055f), Hex(0xE63946));
    }
    return pic;
}

void NoteSymbol(Picture& pic) {
    pic.Fill(Circle({0.38f, 0.36f}, 0.09f), WHITE);
    pic.Fill(Circle({0.64f, 0.42f}, 0.09f), WHITE);
    pic.Fill(Box({0.455f, 0.53f}, {0.025f, 0.18f}), WHITE);
    pic.Fill(Box({0.715f, 0.59f}, {0.025f, 0.18f}), WHITE);
    // The beam runs from x 0.43 to 0.74, the outer sides of the two stems, and its slant covers
    // both stem tops, at y 0.71 and 0.77.
    pic.Fill(Poly({{0.43f, 0.66f}, {0.74f, 0.74f}, {0.74f, 0.8f}, {0.43f, 0.72f}}), WHITE);
}

void SpeakerSymbol(Picture& pic) {
    pic.Fill(Box({0.33f, 0.52f}, {0.07f, 0.09f}, 0.02f), WHITE);
    pic.Fill(Poly({{0.33f, 0.52f}, {0.52f, 0.33f}, {0.52f, 0.71f}}), WHITE);
    // The box removes the ring left of its own centre at x 0.52, leaving the right half as a sound
    // wave that starts where the cone ends.
    pic.Fill(Cut(Ring({0.52f, 0.52f}, 0.13f, 0.025f), Box({0.4f, 0.52f}, {0.12f, 0.3f})), WHITE);
    pic.Fill(Cut(Ring({0.52f, 0.52f}, 0.22f, 0.025f), Box({0.4f, 0.52f}, {0.12f, 0.3f})), WHITE);
}

void PauseSymbol(Picture& pic) {
    pic.Fill(Box({0.41f, 0.52f}, {0.045f, 0.15f}, 0.02f), WHITE);
    pic.Fill(Box({0.59f, 0.52f}, {0.045f, 0.15f}, 0.02f), WHITE);
}

void GearSymbol(Picture& pic) {
    const P c{0.5f, 0.52f};
    Shape gear = Circle(c, 0.2f);
    for (int i = 0; i < 8; ++i) {
        // A square tooth standing out of the rim, turned to face outwards.
        const float a = i * 3.14159265f / 4;
        // `side` is `out` turned a quarter turn counter-clockwise, which gives the tooth's corners
        // below the order Poly needs.
        const P out{std::cos(a), std::sin(a)}, side{-out.y, out.x};
        auto at = [&](float along, float across) {
            return P{c.x + out.x * along + side.x * across, c.y + out.y * along + side.y * across};
        };
        // A tooth starts at 0.15, inside the 0.2 rim, so no gap opens between them, and narrows
        // from 0.11 to 0.09 wide at its tip.
        gear = Union(gear, Poly({at(0.15f, -0.055f), at(0.28f, -0.045f), at(0.28f, 0.045f), at(0.15f, 0.055f)}));
    }
    pic.Fill(Cut(gear, Circle(c, 0.085f)), WHITE);
}

// A phone with a shake line on each side.
void VibrateSymbol(Picture& pic) {
    // The screen is cut out instead of painted, so the button's face shows through it.
    pic.Fill(Cut(Box({0.5f, 0.52f}, {0.12f, 0.2f}, 0.04f), Box({0.5f, 0.53f}, {0.08f, 0.14f}, 0.01f)), WHITE);
    pic.Fill(Circle({0.5f, 0.355f}, 0.018f), WHITE);
    // Mirrors the two strokes to either side; the outer one is shorter, so the shaking seems to
    // fade outwards.
    for (float side : {-1.0f, 1.0f}) {
        pic.Fill(Segment({0.5f + side * 0.19f, 0.42f}, {0.5f + side * 0.19f, 0.62f}, 0.02f), WHITE);
        pic.Fill(Segment({0.5f + side * 0.25f, 0.46f}, {0.5f + side * 0.25f, 0.58f}, 0.02f), WHITE);
    }
}

Picture Marker() {
    Picture pic(96, 128);
    // The triangle's upper corners lie 0.32 from the circle's centre, just within its 0.34 radius,
    // so the two merge into one pin.
    const Shape pin = Union(Circle({0.5f, 0.62f}, 0.34f), Poly({{0.5f, 0.04f}, {0.8f, 0.5f}, {0.2f, 0.5f}}));
    pic.Fill(pin, WHITE);
    pic.Fill(Circle({0.5f, 0.62f}, 0.25f), Hex(0xFF5E7E));
    return pic;
}

Picture Star(Rgba light = Hex(0xFFE66D), Rgba dark = Hex(0xFFA41B)) {
    Picture pic(128, 128);
    std::vector<P> pts;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up and steps 36 degrees counter-clockwise; even points are tips at
        // radius 0.46, odd ones the notches at 0.2.
        const float a = 3.14159265f / 2 + i * 3.14159265f / 5;
        const float r = i % 2 ? 0.2f : 0.46f;
        pts.push_back({0.5f + r * std::cos(a), 0.5f + r * std::sin(a)});
    }
    // Two convex halves: the star is not convex itself, so draw it as five triangles and a core.
    Shape star = Poly({pts[1], pts[3], pts[5], pts[7], pts[9]});
    // Each tip stands on one edge of the core, between the notches beside it. The modulo wraps the
    // first one: i = 0 takes points 9, 0 and 1.
    for (int i = 0; i < 10; i += 2) star = Union(star, Poly({pts[(i + 9) % 10], pts[i], pts[i + 1]}));
    pic.Fill(Move(star, {0.0f, -0.03f}), SHADOW);
    pic.FillShaded(star, light, dark);
    return pic;
}

Picture Flag() {
    Picture pic(96, 128);
    pic.Fill(Box({0.22f, 0.5f}, {0.04f, 0.44f}, 0.02f), WHITE);
    // Cell centres are one full cell apart (0.18 by 0.12), so the squares meet without gaps; row 0
    // is the top one.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            pic.Fill(Box({0.38f + col * 0.18f, 0.82f - row * 0.12f}, {0.09f, 0.06f}),
                     (row + col) % 2 ? Hex(0x222244) : WHITE);
    return pic;
}

// A soft white panel with rounded corners, shown stretched; the corners are small enough to
// survive the stretch.
// The rounded box every button and card is cut from: drawn sliced (its 36-pixel borders keep
// their size, the middle stretches), so it is small, and its stretched middle never has to
// shrink much on screen, where the smaller copies of the picture would blur its edges.
Picture Panel() {
    Picture pic(96, 96);
    // The margin is 0.026 * 96 = 2.5 pixels and the corner radius 0.32 * 96 = 30.7, so the curve
    // ends about 33 pixels in, within the 36-pixel border. Keep it so when changing the size or
    // the radius, or the stretch will bend the corners.
    pic.Fill(Box({0.5f, 0.5f}, {0.474f, 0.474f}, 0.32f), WHITE);
    return pic;
}

// A wooden chest with gold bands and a lock; open, its lid stands behind a dark inside.
Picture Chest(bool open) {
    Picture pic(192, 160);
    const Rgba wood = Hex(0xB8672E), woodDark = Hex(0x7A3F17), gold = Hex(0xFFC933), goldDark = Hex(0xE08F12);
    pic.Fill(Box({0.5f, 0.07f}, {0.42f, 0.04f}, 0.04f), SHADOW);
    if (open) {
        // Parts are painted back to front: lid, its gold rim, then the dark inside, with the body
        // following below for both states.
        pic.FillShaded(Box({0.5f, 0.78f}, {0.4f, 0.17f}, 0.08f), wood, woodDark);
        pic.Fill(Box({0.5f, 0.66f}, {0.4f, 0.03f}), gold);
        pic.Fill(Box({0.5f, 0.56f}, {0.38f, 0.05f}, 0.03f), Hex(0x2A1208));
    } else {
        pic.FillShaded(Box({0.5f, 0.66f}, {0.42f, 0.17f}, 0.1f), wood, woodDark);
        // The seam spans y 0.47 to 0.53, but the body, painted next, covers it up to 0.5.
        pic.Fill(Box({0.5f, 0.5f}, {0.42f, 0.03f}), woodDark);
    }
    pic.FillShaded(Box({0.5f, 0.3f}, {0.42f, 0.2f}, 0.05f), wood, woodDark);
    // Open, the bands cover just the body, y 0.1 to 0.5; closed, they run on over the lid to 0.8.
    for (float x : {0.24f, 0.76f}) pic.FillShaded(Box({x, open ? 0.3f : 0.45f}, {0.04f, open ? 0.2f : 0.35f}), gold, goldDark);
    if (!open) {
        pic.FillShaded(Box({0.5f, 0.47f}, {0.08f, 0.09f}, 0.03f), gold, goldDark);
        pic.Fill(Circle({0.5f, 0.48f}, 0.025f), Hex(0x4A2608));
    }
    return pic;
}

Picture Hand() {
    Picture pic(128, 160);
    const Shape palm = Box({0.52f, 0.32f}, {0.22f, 0.2f}, 0.12f);
    // The rounding equals the half width, which makes the fingertip a full half round. The lower
    // end sits inside the palm.
    const Shape finger = Box({0.44f, 0.62f}, {0.075f, 0.24f}, 0.075f);
    const Shape thumb = Segment({0.3f, 0.38f}, {0.16f, 0.5f}, 0.07f);
    const Shape hand = Union(Union(palm, finger), thumb);
    // The grown copy goes down first, so a rim 0.03 wide stays visible around the white hand as
    // its outline.
    pic.Fill(Grow(hand, 0.03f), Hex(0x3A2E5C));
    pic.Fill(hand, WHITE);
    return pic;
}

// The figure of a skin in its colour, for the result screen's bar and the shop.
Picture Preview(Rgba color) {
    Picture pic(256, 256);
    const Rgba dark{color.r * 0.7f, color.g * 0.7f, color.b * 0.7f, 1};
    Shape body = Box({0.5f, 0.42f}, {0.17f, 0.2f}, 0.15f);
    body = Union(body, Circle({0.5f, 0.76f}, 0.15f));
    // Arms and legs start just inside the torso and slant outwards, so the union leaves no gap at
    // the joints.
    body = Union(body, Segment({0.34f, 0.5f}, {0.2f, 0.34f}, 0.06f));
    body = Union(body, Segment({0.66f, 0.5f}, {0.8f, 0.34f}, 0.06f));
    body = Union(body, Segment({0.42f, 0.24f}, {0.4f, 0.08f}, 0.065f));
    body = Union(body, Segment({0.58f, 0.24f}, {0.6f, 0.08f}, 0.065f));
    // Grown by 0.02 and lowered by 0.015, the dark copy shows 0.005 above the figure and 0.035
    // below it: outline and shadow in one.
    pic.Fill(Move(Grow(body, 0.02f), {0.0f, -0.015f}), Hex(0x000000, 0.25f));
    pic.FillShaded(body, color, dark);
    pic.Fill(Circle({0.45f, 0.79f}, 0.03f), WHITE);
    pic.Fill(Circle({0.55f, 0.79f}, 0.03f), WHITE);
    pic.Fill(Circle({0.42f, 0.86f}, 0.04f), Hex(0xFFFFFF, 0.45f));
    return pic;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path content = argc > 1 ? argv[1] : "content";
    // The content folder has to exist beforehand; just the subfolders are created, so a run from
    // the wrong place stops here instead of leaving a new tree there.
    if (!std::filesystem::is_directory(content)) {
        std::cerr << "ui_pictures: " << content << " is not a folder\n";
        return 1;
    }
    std::filesystem::create_directories(content / "UI");
    std::filesystem::create_directories(content / "Skins" / "Preview");
    const Rgba pink = Hex(0xFF5E9A), violet = Hex(0x8E5CFF), grey = Hex(0x9A9AB0);
    // These pictures are drawn and held in memory before the first is saved, while the skin
    // previews are drawn one at a time as they are written.
    const std::vector<std::pair<std::string, Picture>> pictures = {
        {"UI/Gem", GemIcon()},
        {"UI/Key", KeyIcon(true)},
        {"UI/KeyEmpty", KeyIcon(false)},
        {"UI/Dot", Disc(WHITE, Hex(0xFFFFFF, 0.0f))},
        {"UI/Ring", Disc(Hex(0xFFFFFF, 0.0f), WHITE)},
        {"UI/MusicOn", Round(violet, NoteSymbol, false)},
        {"UI/MusicOff", Round(grey, NoteSymbol, true)},
        {"UI/SoundOn", Round(pink, SpeakerSymbol, false)},
        {"UI/SoundOff", Round(grey, SpeakerSymbol, true)},
        {"UI/Pause", Round(Hex(0xFFB62E), PauseSymbol, false)},
        {"UI/Marker", Marker()},
        {"UI/Star", Star()},
        {"UI/StarEmpty", Star(Hex(0xD9D6E8), Hex(0xAAA6C2))},
        {"UI/Settings", Round(violet, GearSymbol, false)},
        {"UI/VibrateOn", Round(Hex(0x2EC4B6), VibrateSymbol, false)},
        {"UI/VibrateOff", Round(grey, VibrateSymbol, true)},
        {"UI/Flag", Flag()},
        {"UI/Panel", Panel()},
        {"UI/Hand", Hand()},
        {"UI/Chest", Chest(false)},
        {"UI/ChestOpen", Chest(true)},
    };
    // The catalogue's skins in the colours their models wear.
    const std::vector<std::pair<std::string, Rgba>> skins = {
        {"Default", Hex(0x5CB8FF)}, {"Jelly", Hex(0xFF6BB3)},    {"Hulk", Hex(0x59CC4D)},
        {"Lava", Hex(0xFF611A)},    {"Imposter", Hex(0xD92633)}, {"Galaxy", Hex(0x6B47D9)},
        {"Magician", Hex(0x333373)}, {"King", Hex(0xFFCC33)},   {"Soap", Hex(0xBFF2FF)},
    };
    int failed = 0;
    // A failed write is reported and counted but does not stop the run; the remaining pictures are
    // still tried, and the exit code is 1 if any failed. `name` may hold subfolders, which must
    // have been created above.
    auto save = [&](const std::string& name, const Picture& pic) {
        const std::filesystem::path file = content / (name + ".png");
        if (!pic.Save(file)) {
            std::cerr << "ui_pictures: could not write " << file << "\n";
            ++failed;
        } else {
            std::cout << file.string() << "\n";
        }
    };
    for (const auto& [name, pic] : pictures) save(name, pic);
    for (const auto& [name, color] : skins) save("Skins/Preview/" + name, Preview(color));
    return failed == 0 ? 0 : 1;
}
