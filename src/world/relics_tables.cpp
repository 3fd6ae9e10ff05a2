// The relic sets.
#include "world/relics.h"

namespace qv {

// Indexed by the RelicSet value: relics.cpp looks rows up by set number and does not check the set
// field, so the order must match the enum. The order of the names within a row is fixed too, since
// name i belongs to saved flag set * 4 + i; swapping two would rename relics already owned. The
// key and the index form the picture name, so relic 3 of the Leviathan row uses "relic_boss_3".
// The bonus is display text only. Its effect is a multiplier in relics.cpp, such as 0.9 in
// TrainCost for "ships 10% cheaper", and both must be changed together.
const std::array<Relics::SetDef, RelicSetCount> Relics::Sets = {{
    {.set = RelicSet::Island, .name = "Island Treasures", .source = "treasure island trips",
     .bonus = "+10% island gold", .key = "island", .chance = 0.03f,
     .relics = {"Golden Compass", "Pearl Necklace", "Ancient Map", "Jade Idol"}},
    {.set = RelicSet::Pirate, .name = "Pirate's Hoard", .source = "burning pirate hideouts",
     .bonus = "+10% hideout loot", .key = "pirate", .chance = 0.05f,
     .relics = {"Rusty Cutlass", "Jolly Roger", "Captain's Hook", "Cursed Doubloon"}},
    {.set = RelicSet::Leviathan, .name = "Leviathan Remains", .source = "slaying the Leviathan",
     .bonus = "+10% ship health", .key = "boss", .chance = 0.15f,
     .relics = {"Leviathan Scale", "Leviathan Fang", "Leviathan Eye", "Leviathan Heart"}},
    {.set = RelicSet::Ghost, .name = "Ghost Fleet", .source = "winning battles against cities",
     .bonus = "+5% gold income", .key = "ghost", .chance = 0.04f,
     .relics = {"Ghost Lantern", "Spectral Bell", "Phantom Sail", "Drowned Logbook"}},
    {.set = RelicSet::Abyss, .name = "Abyssal Relics", .source = "Endless Tide runs of 3+ minutes",
     .bonus = "+10% Endless Tide Pearls", .key = "abyss", .chance = 0.08f,
     .relics = {"Abyssal Pearl", "Trident Shard", "Coral Crown", "Deep Star"}},
    {.set = RelicSet::Coral, .name = "Colossus Shell", .source = "slaying the Coral Colossus",
     .bonus = "+10% monster loot", .key = "coral", .chance = 0.15f,
     .relics = {"Coral Claw", "Shell Plate", "Living Reef", "Colossus Pearl"}},
    {.set = RelicSet::Frost, .name = "Frostbite Relics", .source = "slaying the Frost Wyrm",
     .bonus = "+10% ship speed", .key = "frost", .chance = 0.15f,
     .relics = {"Frozen Fang", "Rime Scale", "Glacier Gem", "Wyrm Horn"}},
    {.set = RelicSet::Maw, .name = "Maw of the Deep", .source = "slaying the Abyssal Maw",
     .bonus = "ships 10% cheaper", .key = "maw", .chance = 0.15f,
     .relics = {"Lure Lantern", "Maw Tooth", "Black Pearl", "Ink Heart"}},
}};

}  // namespace qv
