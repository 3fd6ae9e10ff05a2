#pragma once
// Pictures that no emoji glyph draws well, painted in code for make_art: a
// boat seen from above, a shaded pearl, a lighthouse, and the soft white
// effect shapes (glow, rays, thin and middle-weight rings) that the game tints.
#include <string_view>

namespace art {

// A premultiplied colour.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// The colour at (x, y) of a picture filling the square -1..1, y down.
using Painter = Rgba (*)(float x, float y);

// The painter called name, or nullptr.
Painter FindPainter(std::string_view name);

}  // namespace art
