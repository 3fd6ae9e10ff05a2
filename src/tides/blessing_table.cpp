/*
 * Holds the constant table of blessings and hands it out whole or one entry at a time. Def finds
 * an entry by its enum value, so each row has to sit at the position of its id; a row out of place
 * would show another blessing's card and limit. Row order also feeds the seeded draw, which lists
 * its candidates in table order, so moving rows changes what a given seed offers. The texts are
 * views of string literals and stay valid for the whole program.
 */
#include "tides/blessing.h"

namespace qv {

namespace {

using B = Blessing;

// In Blessing order.
constexpr std::array<BlessingDef, Blessings::Count> kBlessings{{
    {.id = B::HeavyShot, .name = "Heavy Shot", .icon = "turret_cannon", .text = "Cannons and Mortars hit 30% harder", .max = 3, .rare = false},
    {.id = B::BarbedHarpoons, .name = "Barbed Harpoons", .icon = "turret_harpoon", .text = "Harpoons hit 30% harder", .max = 3, .rare = false},
    {.id = B::Resonance, .name = "Resonance", .icon = "turret_bell", .text = "Bells hit 30% harder", .max = 3, .rare = false},
    {.id = B::QuickHands, .name = "Quick Hands", .icon = "icon_reload", .text = "Every tower fires 15% faster", .max = 3, .rare = false},
    {.id = B::LongSight, .name = "Long Sight", .icon = "icon_watch", .text = "Every tower reaches 15% farther", .max = 2, .rare = false},
    {.id = B::Grapeshot, .name = "Grapeshot", .icon = "shot_cannon", .text = "Cannonballs also hit ships next to the target", .max = 1, .rare = true},
    {.id = B::Plunder, .name = "Plunder", .icon = "icon_gold", .text = "+25% gold for every ship sunk", .max = 3, .rare = false},
    {.id = B::SunkenTreasure, .name = "Sunken Treasure", .icon = "icon_chest", .text = "", .max = 99, .rare = false},
    {.id = B::Interest, .name = "Treasure Vault", .icon = "bld_treasury", .text = "Every 10 seconds, earn 4% of the gold you're holding", .max = 2, .rare = false},
    {.id = B::SeaWall, .name = "Sea Wall", .icon = "icon_heal", .text = "+5 lives", .max = 99, .rare = false},
    {.id = B::MasterBuilder, .name = "Master Builder", .icon = "bld_workshop", .text = "Tower upgrades cost 30% less", .max = 1, .rare = false},
    {.id = B::Salvage, .name = "Salvage", .icon = "icon_sell", .text = "Selling a tower gives back everything you spent", .max = 1, .rare = false},
    {.id = B::BountyHunter, .name = "Bounty Hunter", .icon = "icon_boss", .text = "Elites and tide bosses pay double gold", .max = 1, .rare = false},
    {.id = B::SecondWind, .name = "Second Wind", .icon = "icon_shield", .text = "The first time your harbor falls, get 10 lives back", .max = 1, .rare = true},
    {.id = B::PearlDiver, .name = "Pearl Diver", .icon = "icon_pearl", .text = "+20% Pearls from this run", .max = 2, .rare = true},
    {.id = B::CalmSeas, .name = "Calm Seas", .icon = "icon_tide", .text = "Every enemy sails 8% slower", .max = 2, .rare = false},
    {.id = B::Whirlpool, .name = "Whirlpool", .icon = "turret_whirlpool", .text = "New tower: slows ships near it", .max = 1, .rare = false},
    {.id = B::Lighthouse, .name = "Lighthouse", .icon = "turret_lighthouse", .text = "New tower: towers next to it hit harder", .max = 1, .rare = false},
    {.id = B::Mortar, .name = "Storm Mortar", .icon = "turret_mortar", .text = "New tower: hits whole groups", .max = 1, .rare = true},
}};

}  // namespace

// Returns a reference to the one shared constant table, so callers can loop over it without a copy
// and keep references to its entries.
const std::array<BlessingDef, Blessings::Count>& Blessings::All() { return kBlessings; }

// A value outside the enum falls back to entry 0, Heavy Shot, so the array is not read out of
// bounds: 18 gives the last row, while 19 or -1 gives the first.
const BlessingDef& Blessings::Def(Blessing b) {
    const int i = Index(b);
    return kBlessings[static_cast<size_t>(i >= 0 && i < Count ? i : 0)];
}

}  // namespace qv
