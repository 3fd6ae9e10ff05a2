/*
 * Turns a style into the text settings and outer sizes that layout and drawing need, and builds
 * the default skin. Format copies the style's text fields into a TextFormat; CalcSize and
 * CalcHeight measure with that format and add the padding afterwards. Default fills its skin on
 * first use and hands out the same read-only object from then on.
 */
#include "platform/gui_style.h"

namespace qv {

// Disabled has no look of its own and falls to normal; no dimming by kDisabledAlpha happens here.
const GuiStyleState& GuiStyle::State(GuiLook look) const {
    switch (look) {
        case GuiLook::Hover: return hover;
        case GuiLook::Active: return active;
        default: return normal;
    }
}

TextFormat GuiStyle::Format(const Color& textColor) const {
    TextFormat f;
    f.fontSize = fontSize;
    f.fontStyle = fontStyle;
    f.alignment = alignment;
    f.wordWrap = wordWrap;
    f.richText = richText;
    f.color = textColor;
    return f;
}

Vec2 GuiStyle::CalcSize(std::string_view text) const {
    TextFormat f = Format(normal.textColor);
    // The natural width is wanted, so wrapping is off even for a style that wraps.
    f.wordWrap = false;
    const Vec2 size = Text::Measure(text, f);
    return {size.x + padding.Horizontal(), size.y + padding.Vertical()};
}

float GuiStyle::CalcHeight(std::string_view text, float width) const {
    // With padding 2 + 2, a width of 100 leaves 96 for the text; a width of 3 would leave -1 and
    // is measured as 0.
    const float inner = width - padding.Horizontal();
    return Text::MeasureHeight(text, Format(normal.textColor), inner < 0.0f ? 0.0f : inner) + padding.Vertical();
}

const GuiSkin& GuiSkin::Default() {
    static const GuiSkin skin = [] {
        GuiSkin s;
        s.label.name = "label";
        s.label.padding = {.left = 2, .right = 2, .top = 2, .bottom = 2};
        s.label.wordWrap = true;
        s.label.normal.textColor = Color{0.9f, 0.9f, 0.9f, 1};
        // These copies must come after normal is filled, or hover and active would keep the
        // default colours.
        s.label.hover = s.label.normal;
        s.label.active = s.label.normal;

        // Buttons are plain panels drawn in code: a dark teal fill with a light frame.
        s.button.name = "button";
        s.button.padding = {.left = 6, .right = 6, .top = 3, .bottom = 3};
        s.button.borderWidth = 1;
        s.button.alignment = TextAnchor::MiddleCenter;
        s.button.normal = {.background = Color{0.13f, 0.27f, 0.33f, 0.95f}, .border = Color{0.35f, 0.62f, 0.68f, 1}, .textColor = Color{0.92f, 0.95f, 0.95f, 1}};
        s.button.hover = {.background = Color{0.18f, 0.36f, 0.43f, 0.95f}, .border = Color{0.5f, 0.8f, 0.85f, 1}, .textColor = Color::White()};
        s.button.active = {.background = Color{0.08f, 0.18f, 0.23f, 1}, .border = Color{0.6f, 0.9f, 0.95f, 1}, .textColor = Color::White()};

        s.box.name = "box";
        s.box.padding = {.left = 4, .right = 4, .top = 4, .bottom = 4};
        s.box.borderWidth = 1;
        s.box.alignment = TextAnchor::UpperCenter;
        s.box.normal = {.background = Color{0, 0, 0, 0.5f}, .border = Color{1, 1, 1, 0.2f}, .textColor = Color{0.9f, 0.9f, 0.9f, 1}};
        s.box.hover = s.box.normal;
        s.box.active = s.box.normal;
        return s;
    }();
    return skin;
}

}  // namespace qv
