/*
 * Gives indexed channel access, tolerant comparison and conversion to and from hex text. Each
 * channel becomes two hex digits, so values outside 0..1 and finer steps do not survive a round
 * trip through text.
 */
#include "engine/math/Color.h"

#include <cassert>

namespace wob {

namespace {
// -1 marks a character that is no hex digit, which makes `FromHex` fail.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

float& Color::operator[](int i) {
    assert(i >= 0 && i < 4);
    return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a));
}
float Color::operator[](int i) const {
    assert(i >= 0 && i < 4);
    return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a));
}

bool Color::operator==(const Color& o) const {
    const Color d = *this - o;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}

bool Color::FromHex(std::string_view text, Color& out) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    // Alpha starts at 1, so six digits give an opaque colour.
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]);
        const int lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        // Two digits form one byte: "80" is 8 * 16 + 0 = 128, or about 0.502.
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Written only once all digits have parsed, so a failure leaves the caller's colour alone.
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

std::string Color::ToHex(bool withAlpha) const {
    static const char* digits = "0123456789ABCDEF";
    std::string s = "#";
    const int count = withAlpha ? 4 : 3;
    for (int i = 0; i < count; ++i) {
        const int v = Mathf::RoundToInt(Mathf::Clamp01((*this)[i]) * 255.0f);
        // High digit first: a channel of 0.2 becomes 51, which prints as "33".
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

}  // namespace wob
