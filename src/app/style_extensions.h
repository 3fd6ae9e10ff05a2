#pragma once
// Style helpers for the screens.
#include "platform/gui_style.h"

namespace qv {

class StyleExtensions {
public:
    // A new copy of s aligned middle-centre.
    static GuiStyle Center(const GuiStyle& s);
};

}  // namespace qv
