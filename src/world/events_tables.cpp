// The fixed tables of the weekly sea events.
#include "world/events.h"

namespace qv {

// Indexed by the EventAction value, so the rows must keep the order of the enum. Events::Add
// doubles a row when the running event features it.
const std::array<int, EventActionCount> Events::BasePoints = {
    10,  // Island
    25,  // Hideout
    20,  // Battle
    60,  // Boss
    15,  // PiratesRepelled
    3,   // Chest
    15,  // TideRun
};

// Events::Current picks the row by week number modulo four, so the order here is the calendar. The
// blurbs state the effects of the multiplier functions in words; neither is derived from the
// other.
const std::array<Events::Def, EventKindCount> Events::All = {{
    {.kind = EventKind::TreasureTide, .name = "Treasure Tide", .icon = "icon_ev_treasure",
     .blurb = "Islands restock twice as fast and give +50% gold. Relics turn up twice as often. Island trips earn double points.",
     .featured = EventAction::Island},
    {.kind = EventKind::KrakenMigration, .name = "Kraken Migration", .icon = "icon_ev_kraken",
     .blurb = "Sea monsters return twice as fast and pay +25%. Slaying one earns double points.",
     .featured = EventAction::Boss},
    {.kind = EventKind::StormWeek, .name = "Storm Week", .icon = "icon_ev_storm",
     .blurb = "Pirates raid more often, but hideouts rebuild twice as fast and give +50% loot. Hideouts earn double points.",
     .featured = EventAction::Hideout},
    {.kind = EventKind::GhostFleet, .name = "Ghost Fleet", .icon = "icon_ev_ghost",
     .blurb = "Beaten cities recover twice as fast and battles give +50% loot. Battle wins earn double points.",
     .featured = EventAction::Battle},
}};

// Points needed, in rising order. The index ties each one to its reward in the switch of
// Events::Claim.
const std::array<int, Events::MilestoneCount> Events::Milestones = {300, 800, 1500, 2500, 4000};

// Events::Buy grants by row number, so a moved row would hand out another item's goods.
const std::array<Events::Item, Events::ShopItemCount> Events::ShopItems = {{
    {.name = "Minor Tide spell", .icon = "spell_reset1", .cost = 250, .limit = 3},
    {.name = "Lucky Nets spell", .icon = "icon_expedition", .cost = 300, .limit = 2},
    {.name = "2 hours of gold", .icon = "icon_gold", .cost = 200, .limit = 5},
    {.name = "A missing relic", .icon = "icon_codex", .cost = 900, .limit = 1},
}};

}  // namespace qv
