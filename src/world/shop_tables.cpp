// The shop's fixed tables.
#include "world/shop.h"

namespace qv {

// Holds the fixed prices and amounts that the shop's rules read: Grant takes products from here,
// BuyCrate and BuySpell take their rows, and the loyalty methods walk the tiers. Some values are
// tied to code elsewhere, so row order and wording matter as well as the numbers. In these packs
// the loyalty points equal the Pearls, and the Pearls per unit of price rise from row to row,
// which BonusPercent turns into 0, 12, 24, 36, 49 and 61 percent.
const std::array<Product, 6> Shop::Packs = {{
    {.id = "pearls_1", .name = "Handful", .icon = "icon_pearl", .price = 0.99f, .pearls = 80, .gold = 0, .trovePoints = 80, .kind = ProductKind::Pearls},
    {.id = "pearls_5", .name = "Pouch", .icon = "icon_pearl", .price = 4.99f, .pearls = 450, .gold = 0, .trovePoints = 450, .kind = ProductKind::Pearls},
    {.id = "pearls_10", .name = "Chest", .icon = "icon_chest", .price = 9.99f, .pearls = 1000, .gold = 0, .trovePoints = 1000, .kind = ProductKind::Pearls},
    {.id = "pearls_20", .name = "Hoard", .icon = "icon_chest", .price = 19.99f, .pearls = 2200, .gold = 0, .trovePoints = 2200, .kind = ProductKind::Pearls},
    {.id = "pearls_50", .name = "Vault", .icon = "catch", .price = 49.99f, .pearls = 6000, .gold = 0, .trovePoints = 6000, .kind = ProductKind::Pearls},
    {.id = "pearls_100", .name = "Kraken's Lair", .icon = "kraken", .price = 99.99f, .pearls = 13000, .gold = 0, .trovePoints = 13000, .kind = ProductKind::Pearls},
}};

// Grant also adds one Barrier for this kind, which is not visible in the row. It can be bought
// once, as starterBought then blocks it.
const Product Shop::Starter = {.id = "starter", .name = "Starter Pack", .icon = "icon_chest", .price = 1.99f,
                               .pearls = 300, .gold = 5000, .trovePoints = 300, .kind = ProductKind::Starter};

// These 100 Pearls are paid at purchase; the daily 30 come from ClaimPass and can add up to 900
// over the 30 days. The 1000 points are enough by themselves for the first loyalty tier.
const Product Shop::Pass = {.id = "captains_pass", .name = "Captain's Pass", .icon = "icon_captain", .price = 4.99f,
                            .pearls = 100, .gold = 0, .trovePoints = 1000, .kind = ProductKind::Pass};

// Each minimum equals 1000 gold per hour of the crate, so all three switch to the income-based
// amount at the same income, about 0.28 gold per second.
const std::array<Crate, 3> Shop::Crates = {{
    {.name = "Small crate", .pearls = 25, .hours = 1.0f, .minimum = 1000},
    {.name = "Big crate", .pearls = 90, .hours = 4.0f, .minimum = 4000},
    {.name = "Huge crate", .pearls = 240, .hours = 12.0f, .minimum = 12000},
}};

// Rows must stand in the order of the Spell enum, because UseSpell looks up the running time by
// the spell's value. The blurbs repeat figures kept elsewhere: 28800 s is the 8 hours, while the
// 25% and the doubling come from TailwindSpeed and LootMultiplier. Change both together.
const std::array<SpellDef, SpellCount> Shop::Spells = {{
    {.type = Spell::Barrier, .name = "Barrier", .icon = "icon_shield", .blurb = "8 hours: no attacks, no pirates", .pearls = 150, .seconds = 28800.0f},
    {.type = Spell::Tailwind, .name = "Tailwind", .icon = "icon_rally", .blurb = "Your ships +25% speed for 15 min", .pearls = 40, .seconds = 900.0f},
    {.type = Spell::LuckyNets, .name = "Lucky Nets", .icon = "icon_expedition", .blurb = "Double chest and island loot, 30 min", .pearls = 60, .seconds = 1800.0f},
    {.type = Spell::ResetMinor, .name = "Minor Tide", .icon = "spell_reset1", .blurb = "Restock a treasure island now \u00b7 1 free a day", .pearls = 30, .seconds = 0.0f},
    {.type = Spell::ResetGreater, .name = "Greater Tide", .icon = "spell_reset2", .blurb = "Also rebuilds a pirate hideout \u00b7 1 free a week", .pearls = 80, .seconds = 0.0f},
    {.type = Spell::ResetGrand, .name = "Grand Tide", .icon = "spell_reset3", .blurb = "Wakes anything, even the Leviathan", .pearls = 250, .seconds = 0.0f},
}};

// Level n is row n - 1, and level 0 has no row. Points must rise, since LevelAt stops at the first
// threshold not reached. A row left out would be filled with 0 points and count as reached
// together with the tier before it.
const std::array<TroveTier, Shop::TroveTiers> Shop::Trove = {{
    {.points = 1000, .title = "Bronze Anchor", .perk = "Ghost Galleon boats (same strength, unique look)", .color = {0.85f, 0.55f, 0.3f, 1.0f}},
    {.points = 6000, .title = "Silver Anchor", .perk = "Free Tailwind every day", .color = {0.8f, 0.86f, 0.92f, 1.0f}},
    {.points = 13000, .title = "Gold Anchor", .perk = "Free Barrier every week", .color = {1.0f, 0.82f, 0.3f, 1.0f}},
    {.points = 25000, .title = "Coral Crown", .perk = "Free Lucky Nets every day", .color = {1.0f, 0.5f, 0.5f, 1.0f}},
    {.points = 45000, .title = "Pearl Crown", .perk = "Clan gift chests twice as big", .color = {0.95f, 0.92f, 1.0f, 1.0f}},
    {.points = 70000, .title = "Storm Captain", .perk = "2 free Barriers every week", .color = {0.55f, 0.7f, 1.0f, 1.0f}},
    {.points = 100000, .title = "Tide Caller", .perk = "Lightning aura", .color = {0.35f, 0.95f, 0.95f, 1.0f}},
    {.points = 140000, .title = "Reef Lord", .perk = "2 free Tailwinds every day", .color = {0.4f, 1.0f, 0.6f, 1.0f}},
    {.points = 190000, .title = "Abyss Walker", .perk = "Abyss aura", .color = {0.6f, 0.45f, 1.0f, 1.0f}},
    {.points = 250000, .title = "Leviathan Tamer", .perk = "2 free Lucky Nets every day", .color = {0.45f, 1.0f, 0.45f, 1.0f}},
    {.points = 330000, .title = "Sea Sovereign", .perk = "Royal aura", .color = {0.3f, 0.6f, 1.0f, 1.0f}},
    {.points = 430000, .title = "Admiral of the Deep", .perk = "3 free Barriers every week", .color = {0.25f, 0.4f, 0.95f, 1.0f}},
    {.points = 560000, .title = "Maelstrom", .perk = "Maelstrom aura", .color = {0.75f, 0.4f, 1.0f, 1.0f}},
    {.points = 750000, .title = "Emperor of Tides", .perk = "Emperor's aura", .color = {1.0f, 0.6f, 0.2f, 1.0f}},
    {.points = 1000000, .title = "Kraken Lord", .perk = "Kraken Lord crown, gold aura, banner for your clan", .color = {1.0f, 0.9f, 0.4f, 1.0f}},
}};

}  // namespace qv
