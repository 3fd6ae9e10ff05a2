#pragma once
// The GUI kit shared by every screen. Early version: the GUI unit and the
// countdown text; styles, panels, buttons, icons and marks come later.
#include <string>

namespace qv {

class Ui {
public:
    // The GUI unit in pixels: max(36, screen height / 11), read anew each time.
    static float Bar();
    // Countdown text: "{h}h {mm}m" from one hour up, else "{m}:{ss}".
    static std::string Clock(float seconds);
};

}  // namespace qv
