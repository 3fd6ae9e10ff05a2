#include "app/style_extensions.h"

namespace qv {

GuiStyle StyleExtensions::Center(const GuiStyle& s) {
    GuiStyle copy = s;
    copy.alignment = TextAnchor::MiddleCenter;
    return copy;
}

}  // namespace qv
