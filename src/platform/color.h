#pragma once
// RGBA colour with float channels in 0..1, as sprites, cameras and the GUI use it.
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    // "RRGGBB" / "RRGGBBAA" in upper-case hex, channels rounded to 0..255.
    std::string ToHexRGB() const;
    std::string ToHexRGBA() const;
    // Reads "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a colour name
    // ("red", "white", ...); nothing when the text is neither.
    static std::optional<Color> FromHtml(std::string_view text);
};

}  // namespace qv
