/*
 * Converts colours between float channels and text. Writing reduces each channel to eight bits and
 * emits two upper-case hex digits without a leading '#', so the result needs one put in front
 * before FromHtml can read it back. Reading takes either the '#' path or the name table, and
 * reports text it can't parse as an empty optional.
 */
#include "platform/color.h"

#include <array>
#include <cctype>

#include "platform/numbers.h"

namespace qv {
namespace {

// The name must be lower-case, because FromHtml lowers its input before comparing; rgb packs red
// in the high byte, then green, then blue.
struct NamedColor {
    std::string_view name;
    unsigned rgb;
};

// The colour names rich text accepts besides hexadecimal values.
constexpr std::array kNamedColors = {
    NamedColor{.name = "aqua", .rgb = 0x00ffff},      NamedColor{.name = "black", .rgb = 0x000000},
    NamedColor{.name = "blue", .rgb = 0x0000ff},      NamedColor{.name = "brown", .rgb = 0xa52a2a},
    NamedColor{.name = "cyan", .rgb = 0x00ffff},      NamedColor{.name = "darkblue", .rgb = 0x0000a0},
    NamedColor{.name = "fuchsia", .rgb = 0xff00ff},   NamedColor{.name = "green", .rgb = 0x008000},
    NamedColor{.name = "grey", .rgb = 0x808080},      NamedColor{.name = "gray", .rgb = 0x808080},
    NamedColor{.name = "lightblue", .rgb = 0xadd8e6}, NamedColor{.name = "lime", .rgb = 0x00ff00},
    NamedColor{.name = "magenta", .rgb = 0xff00ff},   NamedColor{.name = "maroon", .rgb = 0x800000},
    NamedColor{.name = "navy", .rgb = 0x000080},      NamedColor{.name = "olive", .rgb = 0x808000},
    NamedColor{.name = "orange", .rgb = 0xffa500},    NamedColor{.name = "purple", .rgb = 0x800080},
    NamedColor{.name = "red", .rgb = 0xff0000},       NamedColor{.name = "silver", .rgb = 0xc0c0c0},
    NamedColor{.name = "teal", .rgb = 0x008080},      NamedColor{.name = "white", .rgb = 0xffffff},
    NamedColor{.name = "yellow", .rgb = 0xffff00},
};

// Clamping comes before scaling so the result fits the two digits AppendHex writes: 1.5 becomes
// 255, and 0.2 becomes 51, or "33".
int Channel(float c) { return num::RoundToInt(num::Clamp01(c) * 255.0f); }

// High digit first, so 165 gives "A5"; bits above the lowest eight are dropped.
void AppendHex(std::string& out, int value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[(value >> 4) & 15];
    out += kDigits[value & 15];
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string Color::ToHexRGB() const {
    std::string out;
    AppendHex(out, Channel(r));
    AppendHex(out, Channel(g));
    AppendHex(out, Channel(b));
    return out;
}

std::string Color::ToHexRGBA() const {
    std::string out = ToHexRGB();
    AppendHex(out, Channel(a));
    return out;
}

std::optional<Color> Color::FromHtml(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text[0] == '#') {
        std::string_view hex = text.substr(1);
        int digits[8] = {};
        // Checked before the loop, as digits has room for eight values only.
        if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
        for (size_t i = 0; i < hex.size(); ++i) {
            digits[i] = HexDigit(hex[i]);
            if (digits[i] < 0) return std::nullopt;
        }
        // Alpha stays 1 when the text has just three or six digits.
        float ch[4] = {1, 1, 1, 1};
        const bool shortForm = hex.size() <= 4;
        const size_t count = shortForm ? hex.size() : hex.size() / 2;
        for (size_t i = 0; i < count; ++i) {
            // A short digit stands for itself doubled, and d * 17 equals d * 16 + d: "#f80" reads
            // as 255, 136, 0, the same as "#ff8800".
            const int v = shortForm ? digits[i] * 17 : digits[2 * i] * 16 + digits[2 * i + 1];
            ch[i] = static_cast<float>(v) / 255.0f;
        }
        return Color{ch[0], ch[1], ch[2], ch[3]};
    }
    std::string lower;
    // std::tolower is undefined for negative values, hence the cast to unsigned char.
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const NamedColor& nc : kNamedColors) {
        if (nc.name == lower) {
            return Color{static_cast<float>((nc.rgb >> 16) & 255) / 255.0f, static_cast<float>((nc.rgb >> 8) & 255) / 255.0f,
                         static_cast<float>(nc.rgb & 255) / 255.0f, 1.0f};
        }
    }
    return std::nullopt;
}

}  // namespace qv
