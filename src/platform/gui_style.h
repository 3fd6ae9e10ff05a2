#pragma once
// The look of a GUI element: text settings plus the plain-colour looks of
// its background in each state. Styles are values: copy one and change the
// copy. GuiSkin holds the default styles (label, button, box).
#include <string>
#include <string_view>

#include "platform/color.h"
#include "platform/rect.h"
#include "platform/text.h"
#include "platform/vec.h"

namespace qv {

struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    constexpr float Horizontal() const { return left + right; }
    constexpr float Vertical() const { return top + bottom; }
    // The rect shrunk by the offsets.
    constexpr Rect Remove(const Rect& r) const { return {r.x + left, r.y + top, r.width - left - right, r.height - top - bottom}; }
    constexpr bool operator==(const RectOffset&) const = default;
};

// One state's look: background fill, its frame, and the text colour.
struct GuiStyleState {
    Color background = Color::Clear();
    Color border = Color::Clear();
    Color textColor = Color::White();
    constexpr bool operator==(const GuiStyleState&) const = default;
};

// Which state look a draw takes.
enum class GuiLook { Normal, Hover, Active, Disabled };

class GuiStyle {
public:
    std::string name;
    GuiStyleState normal;
    GuiStyleState hover;
    GuiStyleState active;
    RectOffset padding;
    float borderWidth = 0.0f;  // pixels, inside the rect

    int fontSize = 13;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = false;
    TextClipping clipping = TextClipping::Clip;

    const GuiStyleState& State(GuiLook look) const;
    TextFormat Format(const Color& textColor) const;

    // Size of text in this style, padding included, on one line per "\n".
    Vec2 CalcSize(std::string_view text) const;
    // Height of text word-wrapped (when the style wraps) to width, padding included.
    float CalcHeight(std::string_view text, float width) const;

    bool operator==(const GuiStyle&) const = default;
};

// Dimmed looks (disabled buttons, anything drawn while the GUI is disabled)
// keep their colours at this share of their alpha.
inline constexpr float kDisabledAlpha = 0.5f;

struct GuiSkin {
    GuiStyle label;
    GuiStyle button;
    GuiStyle box;

    // The game's own default skin.
    static const GuiSkin& Default();
};

}  // namespace qv
