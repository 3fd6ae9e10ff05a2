#include "app/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/format.h"
#include "platform/screen.h"

namespace qv {

float Ui::Bar() { return std::max(36.0f, static_cast<float>(Screen::Height()) / 11.0f); }

std::string Ui::Clock(float seconds) {
    // Whole seconds rounded up, never below 0; long waits saturate instead of overflowing.
    const double up = std::ceil(static_cast<double>(seconds));
    const long long s = up > 0.0 ? static_cast<long long>(std::min(up, 9.0e15)) : 0;
    if (s >= 3600) return fmt::Sub("{0}h {1}m", {std::to_string(s / 3600), fmt::Pad((s % 3600) / 60, 2)});
    return fmt::Sub("{0}:{1}", {std::to_string(s / 60), fmt::Pad(s % 60, 2)});
}

}  // namespace qv
