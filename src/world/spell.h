#pragma once
// The shop's spells; the value indexes WorldSave::spells and spellUntil.
// Values above LuckyNets are the three resets, used on the map.
namespace qv {

enum class Spell {
    Barrier = 0,
    Tailwind = 1,
    LuckyNets = 2,
    ResetMinor = 3,
    ResetGreater = 4,
    ResetGrand = 5,
};

inline constexpr int SpellCount = 6;

}  // namespace qv
