#pragma once
// A product of the shop bought with (simulated) money: a Pearl pack, the
// starter pack or the captain's pass.
#include <string_view>

namespace qv {

enum class ProductKind {
    Pearls = 0,
    Starter = 1,
    Pass = 2,
};

struct Product {
    std::string_view id;
    std::string_view name;
    std::string_view icon;
    float price = 0.0f;  // shown price in dollars
    int pearls = 0;
    int gold = 0;
    int trovePoints = 0;  // loyalty points it brings
    ProductKind kind = ProductKind::Pearls;

    // Extra Pearls over the base rate of the smallest pack, in percent.
    int BonusPercent() const;
};

}  // namespace qv
