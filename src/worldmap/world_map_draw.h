#pragma once
// Small drawing helpers shared by the map's GUI files.
#include <string>

#include "platform/gui.h"
#include "platform/screen.h"
#include "platform/texture.h"

namespace qv::mapdraw {

inline float ScreenW() { return static_cast<float>(Screen::Width()); }
inline float ScreenH() { return static_cast<float>(Screen::Height()); }

// The plain white texture over r in colour c; the GUI colour is kept.
inline void Fill(const Rect& r, Color c) {
    const Color saved = Gui::color;
    Gui::color = c;
    Gui::DrawTexture(r, Texture::White());
    Gui::color = saved;
}

inline std::string Int(long long v) { return std::to_string(v); }

}  // namespace qv::mapdraw
