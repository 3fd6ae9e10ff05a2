#pragma once
// A gold crate of the shop: hours of income bought with Pearls.
#include <string_view>

namespace qv {

struct Crate {
    std::string_view name;
    int pearls = 0;      // price
    float hours = 0.0f;  // hours of income it holds
    int minimum = 0;     // least gold it pays
};

}  // namespace qv
