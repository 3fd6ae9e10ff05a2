#pragma once
// A Width x Height grid of values over the cells of a board, indexed by x
// then y. Reads off the grid give the caller's fallback and writes off the
// grid are dropped, so a stored cell out of range never reaches the storage.
#include <cassert>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "battle/cell.h"

namespace qv {

template <typename T>
class Grid {
    // Bytes for bool grids, so that cells can be referenced.
    using Store = std::conditional_t<std::is_same_v<T, bool>, std::uint8_t, T>;

public:
    Grid() = default;
    Grid(int width, int height, T fill = T{}) { Reset(width, height, fill); }

    void Reset(int width, int height, T fill = T{}) {
        width_ = width > 0 ? width : 0;
        height_ = height > 0 ? height : 0;
        cells_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), static_cast<Store>(fill));
    }
    void Fill(T value) { cells_.assign(cells_.size(), static_cast<Store>(value)); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool InBounds(Cell c) const { return c.x >= 0 && c.x < width_ && c.y >= 0 && c.y < height_; }

    T Get(Cell c, T outside = T{}) const { return InBounds(c) ? static_cast<T>(cells_[Index(c)]) : outside; }
    void Set(Cell c, T value) {
        if (InBounds(c)) cells_[Index(c)] = static_cast<Store>(value);
    }

    // For loops that have checked the bounds already.
    Store& operator[](Cell c) {
        assert(InBounds(c) && "grid cell off the board");
        return cells_[Index(c)];
    }
    const Store& operator[](Cell c) const {
        assert(InBounds(c) && "grid cell off the board");
        return cells_[Index(c)];
    }

    // The cells in storage order: index x * Height + y.
    Store* Data() { return cells_.data(); }
    const Store* Data() const { return cells_.data(); }

private:
    std::size_t Index(Cell c) const {
        return static_cast<std::size_t>(c.x) * static_cast<std::size_t>(height_) + static_cast<std::size_t>(c.y);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<Store> cells_;
};

}  // namespace qv
