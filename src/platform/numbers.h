#pragma once
// Number helpers with the game's single-precision semantics.
#include <cmath>
#include <cstdint>

namespace qv::num {

// Power of float operands computed in double and rounded once to float.
inline float Pow(float a, float b) { return static_cast<float>(std::pow(static_cast<double>(a), static_cast<double>(b))); }

// Nearest whole value of a float, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
float RoundHalfEven(float value);
// RoundHalfEven as int, saturating at the int range (NaN -> 0).
int RoundToInt(float value);
int FloorToInt(float value);
int CeilToInt(float value);
// Same for doubles where a rule computes in double.
int RoundToInt(double value);
int FloorToInt(double value);
// Saturating conversion used wherever a stored double becomes an int:
// truncates toward zero like a cast, NaN -> 0.
int ClampToInt(double value);

// Modulo that is never negative (for stored counters).
inline int PositiveMod(int value, int modulus) {
    int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

}  // namespace qv::num
