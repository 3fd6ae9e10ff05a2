#pragma once
// The three ship types. The numbers are stored in the saved world (army
// counts, ships on an expedition, upgrade levels), so they never change.

namespace qv {

enum class UnitType { Boat = 0, Kraken = 1, Siren = 2 };

inline constexpr int UnitTypeCount = 3;

// A stored number that names a ship type.
constexpr bool IsUnitType(int value) { return value >= 0 && value < UnitTypeCount; }

}  // namespace qv
