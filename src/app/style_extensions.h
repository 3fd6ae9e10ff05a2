#pragma once
// Style helpers for the screens.
#include <string_view>

#include "platform/gui_style.h"

namespace qv {

class StyleExtensions {
public:
    // A new copy of s aligned middle-centre.
    static GuiStyle Center(const GuiStyle& s);
    // A copy of s kept on one line, its font made smaller (down to 8 px)
    // until text fits width: a fixed box never cuts a long text in half.
    static GuiStyle FitLine(const GuiStyle& s, std::string_view text, float width);
};

}  // namespace qv
