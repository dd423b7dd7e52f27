/*
 * Checks colour parsing, hex output and arithmetic. FromHex reports success through its return
 * value and fills an out parameter, ToHex is its counterpart, and the operators work on alpha just
 * as they do on red, green and blue.
 */
#include <gtest/gtest.h>

#include "engine/math/Color.h"

using namespace wob;

TEST(Color, FromHexReadsSixOrEightDigits) {
    struct Case {
        const char* text;
        Color expected;
    };
    // Two digits make one channel, divided by 255: 33 is 51 / 255 = 0.2 and 80 is 128 / 255. Six
    // digits leave alpha at 1.
    const Case good[] = {
        {"#FF0000", Color::red},
        {"#00ff00", Color::green},
        {"0000FF", Color::blue},
        {"#FFFFFF80", Color(1, 1, 1, 128.0f / 255.0f)},
        {"#33669900", Color(0.2f, 0.4f, 0.6f, 0)},
    };
    for (const Case& c : good) {
        Color out = Color::black;
        EXPECT_TRUE(Color::FromHex(c.text, out)) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
    for (const char* bad : {"", "#", "#FFF", "#FFFFF", "#FFFFFFF", "#GG0000", "#12345678AB", "# 12345"}) {
        Color out = Color::yellow;
        EXPECT_FALSE(Color::FromHex(bad, out)) << bad;
        // A failed parse must leave the caller's colour as it was.
        EXPECT_EQ(out, Color::yellow) << bad;
    }
}

TEST(Color, HexRoundTripsAndClamps) {
    const Color c(0.2f, 0.4f, 0.6f, 0.8f);
    EXPECT_EQ(c.ToHex(), "#336699CC");
    EXPECT_EQ(c.ToHex(false), "#336699");
    Color back;
    ASSERT_TRUE(Color::FromHex(c.ToHex(), back));
    EXPECT_EQ(back, c);
    // Channels are clamped before conversion, 2 to FF and -1 to 00; 0.5 * 255 = 127.5 rounds up to
    // 128, which is 80.
    EXPECT_EQ(Color(2, -1, 0.5f).ToHex(false), "#FF0080");
}

TEST(Color, ArithmeticAndLerp) {
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 3.0f), Color::white);
    EXPECT_EQ(Color::Lerp(Color::clear, Color::red, -1.0f), Color::clear);
    EXPECT_EQ(Color(0.5f, 1, 0.2f, 1) * Color(0.5f, 0.5f, 1, 0.5f), Color(0.25f, 0.5f, 0.2f, 0.5f));
    // Sums are not clamped: the two alphas of 1 add up to 2.
    EXPECT_EQ(Color::red + Color::blue, Color(1, 0, 1, 2));
    EXPECT_EQ(2.0f * Color::gray, Color(1, 1, 1, 2));
    EXPECT_NE(Color::red, Color(1, 0, 0, 0.99f));
}
