/*
 * Holds the screen's size, density and safe area as process-wide values, and corrects an unusable
 * size or density when it is set.
 */
#include "platform/screen.h"

#include <algorithm>
#include <cmath>

namespace qv {

Rect Screen::SafeArea() {
    // An explicit area isn't scaled when the size changes.
    if (customSafeArea_) return safeArea_;
    return {0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_)};
}

void Screen::SetSize(int width, int height) {
    // SetSize(0, -5) gives 1 x 1, so neither side becomes zero.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Screen::SetDpi(float dpi) { dpi_ = (std::isfinite(dpi) && dpi > 0.0f) ? dpi : 96.0f; }

void Screen::SetSafeArea(Rect area) {
    safeArea_ = area;
    customSafeArea_ = true;
}

void Screen::Reset() {
    width_ = 1280;
    height_ = 720;
    dpi_ = 96.0f;
    customSafeArea_ = false;
    safeArea_ = {};
}

}  // namespace qv
