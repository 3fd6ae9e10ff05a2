/*
 * Checks Color against hex text in both directions, with a table of cases for each. Writing turns
 * float channels into upper-case byte pairs, and reading accepts "#" forms and colour names,
 * giving nullopt for text it cannot read. A last step sends one colour through both directions.
 */
#include "platform/color.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(ColorHex, WritesChannelsRoundedToBytes) {
    struct Case { Color c; const char* rgb; const char* rgba; };
    const Case cases[] = {
        {{1, 1, 1, 1}, "FFFFFF", "FFFFFFFF"},
        {{0, 0, 0, 0}, "000000", "00000000"},
        // 0.5 * 255 = 127.5 rounds to the even 128 (0x80); 0.2 * 255 = 51 (0x33).
        {{0.5f, 0.2f, 1, 0.5f}, "8033FF", "8033FF80"},
        // Out-of-range channels are clamped; 0.25 * 255 = 63.75 -> 64 (0x40).
        {{-1, 2, 0.25f, 1}, "00FF40", "00FF40FF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.c.ToHexRGB(), c.rgb);
        EXPECT_EQ(c.c.ToHexRGBA(), c.rgba);
    }
}

TEST(ColorHex, ReadsHexAndNames) {
    struct Case { const char* text; std::optional<Color> expected; };
    // In the short forms each digit stands for a doubled one, so the 8 in "#0f08" is 0x88 = 136.
    // Without alpha digits the colour is opaque. Names ignore case, but hex digits need the
    // leading "#".
    const Case cases[] = {
        {"#ff0000", Color{1, 0, 0, 1}},
        {"#FFD96680", Color{1, 217 / 255.0f, 102 / 255.0f, 128 / 255.0f}},
        {"#0f0", Color{0, 1, 0, 1}},
        {"#0f08", Color{0, 1, 0, 136 / 255.0f}},
        {"yellow", Color{1, 1, 0, 1}},
        {"Red", Color{1, 0, 0, 1}},
        {"#12345", std::nullopt},
        {"#gg0000", std::nullopt},
        {"ff0000", std::nullopt},
        {"", std::nullopt},
        {"notacolour", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Color::FromHtml(c.text), c.expected) << c.text;
    const Color round{0.2f, 0.4f, 0.6f, 1};
    // The channels are 51, 102 and 153 of 255, so rounding to bytes loses nothing and the colour
    // comes back equal.
    EXPECT_EQ(Color::FromHtml("#" + round.ToHexRGB()), round);
}

}  // namespace
}  // namespace qv
