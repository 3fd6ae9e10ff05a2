/*
 * Pins the damage rules between tower and ship types: which pairs double or halve a hit, which
 * towers have a favoured target at all, and what is answered for those that don't. The tables go
 * straight to the static Balance functions, with no battle or engine set up.
 */
#include "battle/balance.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Multiplier against Boat, Kraken, Siren for every tower type.
struct CounterRow {
    // Factors on the damage: a Cannon hit of 20 becomes 40 on a Boat and 10 on a Siren.
    TowerType tower;
    float boat, kraken, siren;
};

TEST(Balance, DamageMultiplierTable) {
    const CounterRow rows[] = {
        {TowerType::Cannon, 2.0f, 0.5f, 0.5f},    {TowerType::Harpoon, 0.5f, 2.0f, 0.5f},
        {TowerType::Bell, 0.5f, 0.5f, 2.0f},      {TowerType::Reef, 1.0f, 1.0f, 1.0f},
        {TowerType::Lighthouse, 1.0f, 1.0f, 1.0f}, {TowerType::Whirlpool, 1.0f, 1.0f, 1.0f},
        {TowerType::Fortress, 1.0f, 1.0f, 1.0f},  {TowerType::Mortar, 1.0f, 1.0f, 1.0f},
        {TowerType::Spring, 1.0f, 1.0f, 1.0f},    {TowerType::Leviathan, 1.0f, 1.0f, 1.0f},
        {TowerType::Colossus, 2.0f, 0.5f, 0.5f},  {TowerType::Wyrm, 0.5f, 0.5f, 2.0f},
        {TowerType::Maw, 0.5f, 2.0f, 0.5f},
    };
    for (const CounterRow& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.tower));
        EXPECT_EQ(Balance::DamageMultiplier(r.tower, UnitType::Boat), r.boat);
        EXPECT_EQ(Balance::DamageMultiplier(r.tower, UnitType::Kraken), r.kraken);
        EXPECT_EQ(Balance::DamageMultiplier(r.tower, UnitType::Siren), r.siren);
        // The Boat column is enough to tell: rows with a counter hold 2 or 0.5 there, and neutral
        // rows hold 1.
        EXPECT_EQ(Balance::HasCounter(r.tower), r.boat != 1.0f);
    }
}

// The Mortar has no counter yet still gets Siren as its answer, so a caller must ask HasCounter
// before relying on it.
TEST(Balance, StrongAgainstFallsBackToSiren) {
    EXPECT_EQ(Balance::StrongAgainst(TowerType::Cannon), UnitType::Boat);
    EXPECT_EQ(Balance::StrongAgainst(TowerType::Maw), UnitType::Kraken);
    EXPECT_EQ(Balance::StrongAgainst(TowerType::Mortar), UnitType::Siren);
}

}  // namespace
}  // namespace qv
