#pragma once
// Arithmetic on counters read from the saved world. A stored counter is
// outside input and may already sit at the edge of the int range, so sums
// saturate instead of overflowing, and arrays are fitted to their length
// before anything indexes them.
#include <climits>
#include <cstddef>
#include <vector>

namespace qv::counter {

inline int Clamp(long long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

inline int Add(int base, long long amount) { return Clamp(static_cast<long long>(base) + amount); }

// Keeps the leading values, fills new entries with `fill`.
template <class T>
void FitLength(std::vector<T>& values, std::size_t length, T fill = T{}) {
    if (values.size() != length) values.resize(length, fill);
}

// Negative entries become 0.
inline void NotNegative(std::vector<int>& values) {
    for (int& v : values)
        if (v < 0) v = 0;
}

}  // namespace qv::counter
