/*
 * Builds WAV bytes in memory, so tests can make sound and broken files alike. Le writes every
 * number low byte first, Chunk and FmtBody build the parts, and Riff wraps them; Wav16 does it all
 * for 16-bit sound.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace wob::test {

inline std::string Le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    return s;
}

inline std::string Chunk(const std::string& id, const std::string& body) {
    std::string c = id + Le(static_cast<uint32_t>(body.size()), 4) + body;
    // The pad byte is not counted in the size: "abc" is stored with size 3 but takes 4 bytes.
    if (body.size() % 2) c += '\0';
    return c;
}

inline std::string FmtBody(int format, int channels, int rate, int bits) {
    const int block = channels * bits / 8;
    return Le(static_cast<uint32_t>(format), 2) + Le(static_cast<uint32_t>(channels), 2) + Le(static_cast<uint32_t>(rate), 4) +
           Le(static_cast<uint32_t>(rate * block), 4) + Le(static_cast<uint32_t>(block), 2) + Le(static_cast<uint32_t>(bits), 2);
}

inline std::string Riff(const std::string& chunks) {
    // The size covers the "WAVE" tag too, hence the 4.
    return "RIFF" + Le(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

// 16-bit PCM from the given sample values.
inline std::string Wav16(int rate, int channels, const std::vector<int16_t>& samples) {
    std::string data;
    for (int16_t s : samples) data += Le(static_cast<uint16_t>(s), 2);
    return Riff(Chunk("fmt ", FmtBody(1, channels, rate, 16)) + Chunk("data", data));
}

}  // namespace wob::test
