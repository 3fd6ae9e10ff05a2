// The fixed tables of captain progression.
#include "world/progress.h"

namespace qv {

// Indexed by the Stat value, so the rows must keep the order of the enum; a row left off the end
// would silently become 0. ShipsTrained stands at 0, so that statistic earns no XP of its own
// although the goals still use it.
const std::array<int, StatCount> Progress::XpPerStat = {
    10,   // TowersBuilt
    40,   // BattlesWon
    30,   // BuildingUps
    0,    // ShipsTrained
    3,    // Collects
    30,   // RalliesJoined
    15,   // TowerUps
    60,   // Research
    120,  // Plunders
    1,    // ShipsSunk
    80,   // FortressUps
    5,    // Chests
    150,  // BossKills
};

// The row position is part of the saved meaning of a goal number: goal 16 is row 16 mod 14 = 2,
// training ships, in cycle 16 / 14 + 1 = 2. Inserting, removing or moving a row therefore changes
// the goals that existing records hold. A Stat may appear twice, as BattlesWon does in rows 4 and
// 11. Texts without "{0}" show no amount.
const std::array<Progress::Goal, Progress::SequenceLength> Progress::Sequence = {{
    {.stat = Stat::TowersBuilt, .amount = 3, .gold = 300, .pearls = 0, .icon = "turret_cannon", .text = "Build {0} towers"},
    {.stat = Stat::Collects, .amount = 3, .gold = 0, .pearls = 5, .icon = "icon_gold", .text = "Collect gold {0} times"},
    {.stat = Stat::ShipsTrained, .amount = 40, .gold = 250, .pearls = 0, .icon = "icon_train", .text = "Train {0} ships"},
    {.stat = Stat::BuildingUps, .amount = 2, .gold = 400, .pearls = 5, .icon = "icon_city", .text = "Upgrade buildings {0} times"},
    {.stat = Stat::BattlesWon, .amount = 1, .gold = 0, .pearls = 10, .icon = "icon_attack", .text = "Win {0} battle"},
    {.stat = Stat::TowerUps, .amount = 3, .gold = 400, .pearls = 0, .icon = "icon_upgrade", .text = "Upgrade towers {0} times"},
    {.stat = Stat::RalliesJoined, .amount = 1, .gold = 500, .pearls = 0, .icon = "icon_rally", .text = "Send ships to {0} rally"},
    {.stat = Stat::Research, .amount = 1, .gold = 0, .pearls = 20, .icon = "icon_research", .text = "Finish {0} research"},
    {.stat = Stat::ShipsSunk, .amount = 50, .gold = 600, .pearls = 0, .icon = "icon_shield", .text = "Sink {0} enemy ships"},
    {.stat = Stat::FortressUps, .amount = 1, .gold = 0, .pearls = 15, .icon = "city_hq", .text = "Upgrade your Fortress"},
    {.stat = Stat::Chests, .amount = 2, .gold = 300, .pearls = 5, .icon = "icon_chest", .text = "Open {0} chests or expeditions"},
    {.stat = Stat::BattlesWon, .amount = 3, .gold = 0, .pearls = 25, .icon = "icon_attack", .text = "Win {0} battles"},
    {.stat = Stat::Plunders, .amount = 1, .gold = 1500, .pearls = 40, .icon = "icon_catch", .text = "Plunder a Catch"},
    {.stat = Stat::BossKills, .amount = 1, .gold = 1000, .pearls = 30, .icon = "icon_boss", .text = "Help slay the Leviathan"},
}};

// Read together with DailyPearls at the same index: index 2 pays no gold but 10 pearls, index 4
// pays 1200 gold and 5 pearls. A zero here needs a pearl amount there, or that day would pay
// nothing.
const std::array<int, Progress::DailyDays> Progress::DailyGold = {300, 500, 0, 800, 1200, 0, 2000};
const std::array<int, Progress::DailyDays> Progress::DailyPearls = {0, 0, 10, 0, 5, 20, 40};

}  // namespace qv
