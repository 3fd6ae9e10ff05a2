// Regions and monsters; expectations from the rules' tables.
#include "world/regions.h"

#include <gtest/gtest.h>

#include "world_fixture.h"

namespace qv {
namespace {

using RegionsTest = WorldTest;

// The dividing column depends on the row: rows 0 to 7 change from region 0 to 1 at column 12, rows
// 8 to 11 from region 2 to 3 at column 9. Plots outside the 18 x 12 grid, such as -1,-1 and 18,12,
// count as region 0.
TEST_F(RegionsTest, RegionOfAPlot) {
    struct Case {
        int px, py, region;
    };
    const Case cases[] = {{12, 0, 1}, {11, 7, 0}, {8, 8, 2}, {9, 8, 3}, {17, 11, 3}, {-1, -1, 0}, {18, 12, 0},
                          {0, 0, 0},  {17, 7, 1}, {0, 11, 2}};
    for (const Case& c : cases) EXPECT_EQ(Regions::At(c.px, c.py), c.region) << c.px << "," << c.py;
}

TEST_F(RegionsTest, RegionOfCitiesAndPlaces) {
    CityData city;
    city.px = 13;
    EXPECT_EQ(Regions::Of(city), 1);
    // A region stored on the city wins over the one its plot lies in, so 3 replaces the 1 that
    // column 13 gives.
    city.region = 3;
    EXPECT_EQ(Regions::Of(city), 3);
    NpcData n;
    n.px = 1;
    n.py = 9;
    EXPECT_EQ(Regions::Of(n), 2);
}

TEST_F(RegionsTest, UnlockingByCaptainLevel) {
    // Without a world record there is no captain level to compare, and each region counts as open.
    EXPECT_TRUE(Regions::Unlocked(3));  // no world record yet
    WorldSave& s = NewWorld();
    // Level 24 is one short of the 25 that region 2 needs.
    s.captainLevel = 24;
    EXPECT_TRUE(Regions::Unlocked(0));
    EXPECT_TRUE(Regions::Unlocked(1));
    EXPECT_FALSE(Regions::Unlocked(2));
    EXPECT_FALSE(Regions::Unlocked(3));
    EXPECT_FALSE(Regions::UnlockedAt(9, 8));
    s.captainLevel = 40;
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(Regions::Unlocked(r));
    EXPECT_EQ(Regions::LockedText(2), "Frostbite Reach is uncharted. Reach Captain level 25 to sail there.");
}

TEST_F(RegionsTest, Monsters) {
    NpcData n;
    n.monster = 7;
    EXPECT_EQ(Regions::MonsterOf(n).name, "Abyssal Maw");
    // An index that names no monster falls back to the first entry, so damaged data still gives a
    // usable monster.
    n.monster = -2;
    EXPECT_EQ(Regions::MonsterOf(n).name, "Leviathan");
    const MonsterDef& leviathan = Regions::Monsters[0];
    const MonsterDef& colossus = Regions::Monsters[1];
    // The Leviathan has no strong or weak unit here, so its factors are a neutral 1; the Colossus
    // doubles one unit and halves another.
    for (UnitType t : {UnitType::Boat, UnitType::Kraken, UnitType::Siren}) EXPECT_EQ(Regions::SiegeMul(leviathan, t), 1.0f);
    EXPECT_EQ(Regions::SiegeMul(colossus, UnitType::Kraken), 2.0f);
    EXPECT_EQ(Regions::SiegeMul(colossus, UnitType::Boat), 0.5f);
    EXPECT_EQ(Regions::SiegeMul(colossus, UnitType::Siren), 1.0f);
    EXPECT_EQ(Regions::Monsters[3].tentacles, 2);
    EXPECT_EQ(Regions::Monsters[2].attack, TowerType::Wyrm);
    EXPECT_TRUE(leviathan.trophy);
    EXPECT_FALSE(colossus.trophy);
}

}  // namespace
}  // namespace qv
