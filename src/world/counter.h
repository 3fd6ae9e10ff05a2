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

// Entry i for a read, `fallback` past the end: a read never changes the record.
template <class T>
T Entry(const std::vector<T>& values, std::size_t i, T fallback = T{}) {
    return i < values.size() ? values[i] : fallback;
}

// Entry i for a write; a list too short for it (only ever a record changed
// in memory, the load fits every list) grows to hold it.
template <class T>
typename std::vector<T>::reference EntryToWrite(std::vector<T>& values, std::size_t i, T fill = T{}) {
    if (i >= values.size()) values.resize(i + 1, fill);
    return values[i];
}

// Negative entries become 0.
inline void NotNegative(std::vector<int>& values) {
    for (int& v : values)
        if (v < 0) v = 0;
}

}  // namespace qv::counter
