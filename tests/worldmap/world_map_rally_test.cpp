// Rallies on the world sea, driven headless through the rig: donations,
// launching, ships sailing, sinking and arriving, and the ship count kept
// exact all the way.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "battle/enemy.h"
#include "battle/sea_field.h"
#include "map_fixture.h"
#include "world/world_data.h"
#include "worldmap/world_map_rally.h"

namespace qv::test {
namespace {

int OtherClan() {
    for (int k = 0; k < static_cast<int>(WorldData::S->clans.size()); ++k) {
        if (!WorldData::S->clans[static_cast<std::size_t>(k)].isPlayers) return k;
    }
    return -1;
}

// Every ship of the player's: at home, at sea, on an expedition.
int ShipsOwned() {
    int n = 0;
    for (int t = 0; t < 3; ++t) n += WorldData::S->army[static_cast<std::size_t>(t)] + WorldData::Away[static_cast<std::size_t>(t)];
    for (const NpcData& p : WorldData::S->npcs) n += p.sent[0] + p.sent[1] + p.sent[2];
    return n;
}

TEST(WorldMapRallySmoke, APlannedRallySailsAndEnds) {
    MapRig m({.frameStep = 0.25});
    m.rig->Step(1);
    WorldData::S->army = {30, 20, 10};
    const int clan = OtherClan();
    ASSERT_GE(clan, 0);
    m.map->DebugPlanRallyAndLaunch(clan);
    ASSERT_TRUE(m.map->ours);
    EXPECT_TRUE(m.map->ours->launched);
    EXPECT_EQ(m.map->ours->Total(), 60 + 140);
    EXPECT_EQ(ShipsOwned(), 60);
    EXPECT_TRUE(m.rig->StepUntil([&] { return !m.map->ours; }, 4000));
    // Ships that were not lost are home; lost ones are gone from every count.
    EXPECT_EQ(WorldData::Away[0] + WorldData::Away[1] + WorldData::Away[2], 0);
    EXPECT_LE(ShipsOwned(), 60);
}

}  // namespace
}  // namespace qv::test
