#pragma once
// Grid cells of the battle boards: a pair of ints, y growing upward, and
// rectangles of them (a city's block, a harbour's Fortress).
#include <cstddef>
#include <functional>

namespace qv {

struct Cell {
    int x = 0;
    int y = 0;

    constexpr Cell() = default;
    constexpr Cell(int x_, int y_) : x(x_), y(y_) {}
    constexpr Cell operator+(Cell o) const { return {x + o.x, y + o.y}; }
    constexpr Cell operator-(Cell o) const { return {x - o.x, y - o.y}; }
    constexpr bool operator==(const Cell&) const = default;
};

// Corner (x, y) is the lowest cell; width and height in cells.
struct CellRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // Wide sums: a stored rectangle may reach past the int range.
    constexpr bool Contains(Cell c) const {
        return c.x >= x && static_cast<long long>(c.x) < static_cast<long long>(x) + width && c.y >= y &&
               static_cast<long long>(c.y) < static_cast<long long>(y) + height;
    }
    constexpr bool operator==(const CellRect&) const = default;
};

}  // namespace qv

template <>
struct std::hash<qv::Cell> {
    std::size_t operator()(const qv::Cell& c) const noexcept {
        return std::hash<long long>{}((static_cast<long long>(c.x) << 32) ^ static_cast<unsigned int>(c.y));
    }
};
