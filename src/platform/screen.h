#pragma once
// The screen in pixels. The safe area is in screen pixels with the origin at
// the bottom-left (y up), and follows the size unless set explicitly.
#include "platform/rect.h"

namespace qv {

class Screen {
public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    static float Dpi() { return dpi_; }
    static Rect SafeArea();

    // Tests, --size and --dpi, and the window when it is resized.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(Rect area);
    // Back to 1280 x 720 at 96 dpi with the whole screen safe.
    static void Reset();

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
    static inline float dpi_ = 96.0f;
    static inline bool customSafeArea_ = false;
    static inline Rect safeArea_;
};

}  // namespace qv
