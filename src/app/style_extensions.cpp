#include "app/style_extensions.h"

#include <algorithm>

namespace qv {

GuiStyle StyleExtensions::Center(const GuiStyle& s) {
    GuiStyle copy = s;
    copy.alignment = TextAnchor::MiddleCenter;
    return copy;
}

GuiStyle StyleExtensions::FitLine(const GuiStyle& s, std::string_view text, float width) {
    constexpr int kSmallest = 8;
    GuiStyle copy = s;
    copy.wordWrap = false;
    float w = copy.CalcSize(text).x;
    if (w <= width || copy.fontSize <= kSmallest) return copy;
    // Text width grows about in step with the font size: start near the
    // size that fits, then step down for what the glyphs round up.
    copy.fontSize = std::max(kSmallest, static_cast<int>(static_cast<float>(copy.fontSize) * width / w));
    while (copy.fontSize > kSmallest && copy.CalcSize(text).x > width) --copy.fontSize;
    return copy;
}

}  // namespace qv
