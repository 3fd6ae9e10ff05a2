#pragma once
// Small drawing helpers shared by the city's GUI files.
#include "platform/screen.h"

namespace qv::citydraw {

inline float ScreenW() { return static_cast<float>(Screen::Width()); }
inline float ScreenH() { return static_cast<float>(Screen::Height()); }

}  // namespace qv::citydraw
