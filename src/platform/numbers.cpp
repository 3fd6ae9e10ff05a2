#include "platform/numbers.h"

#include <climits>

namespace qv::num {
namespace {

// 2^31 is exact in float and double; anything at or beyond it saturates.
constexpr double kIntLimit = 2147483648.0;

int Saturate(double whole) {
    if (whole != whole) return 0;
    if (whole >= kIntLimit) return INT_MAX;
    if (whole < -kIntLimit) return INT_MIN;
    return static_cast<int>(whole);
}

}  // namespace

float RoundHalfEven(float value) {
    // Floats from 2^23 up are whole already (and so are NaN and infinities).
    if (!(std::fabs(value) < 8388608.0f)) return value;
    // In double the fraction of any float is exact.
    const double v = value;
    const double down = std::floor(v);
    const double rest = v - down;
    double whole = down;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(down, 2.0) != 0.0)) whole = down + 1.0;
    return static_cast<float>(whole);
}

int RoundToInt(float value) { return Saturate(static_cast<double>(RoundHalfEven(value))); }
int FloorToInt(float value) { return Saturate(static_cast<double>(std::floor(value))); }
int CeilToInt(float value) { return Saturate(static_cast<double>(std::ceil(value))); }

int RoundToInt(double value) {
    if (!(std::fabs(value) < 4503599627370496.0)) return Saturate(value);  // 2^52: whole already
    const double down = std::floor(value);
    const double rest = value - down;
    double whole = down;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(down, 2.0) != 0.0)) whole = down + 1.0;
    return Saturate(whole);
}

int FloorToInt(double value) { return Saturate(std::floor(value)); }

int ClampToInt(double value) { return Saturate(std::trunc(value)); }

}  // namespace qv::num
