// Harbour rules. Generated layouts are compared with harbor_reference.py,
// an independent implementation of the layout rules; distances and prices
// are hand calculations from the rules.
#include "battle/harbor.h"

#include <gtest/gtest.h>

#include "battle/defs.h"
#include "online/online.h"
#include "platform/clock.h"
#include "platform/prefs.h"
#include "world/world_data.h"

namespace qv {
namespace {

// Gives each test a freshly loaded world on an in-memory store and a virtual clock. SetUp puts
// both in place before Load, and TearDown drops the world before it closes the store.
class HarborTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::OpenInMemory();
        Clock::UseVirtual(1772409600.0);
        WorldData::Reset();
        WorldData::Load();
    }
    void TearDown() override {
        WorldData::Reset();
        Prefs::Close();
        Clock::UseReal();
    }
    static CityData& Me() { return *WorldData::Player(); }
    // A piece is x, y, tower type and level; type 3 is the reef, as type 0 is the Cannon in the
    // selling test.
    static HarborPiece Reef(int x, int y) { return {x, y, 3, 1}; }
    // The enum's value is the index into Defs::Towers, so the two must keep the same order.
    static const TowerDef& Def(TowerType t) { return Defs::Towers[static_cast<int>(t)]; }
};

// One set of inputs for Generate and the pieces it must return. The lists are compared as vectors,
// so their order matters as well: reefs first, then towers.
struct LayoutCase {
    int id, hq;
    bool pirate;
    int region;
    std::vector<HarborPiece> want;
};

TEST_F(HarborTest, GeneratedLayoutsMatchTheReference) {
    // Generated towers are not bound by TowerCap: the level 2 city in region 2 has four where the
    // cap is 3, and the level 3 pirate layout has six where it is 4.
    const LayoutCase cases[] = {
        {0, 1, false, 0, {{3, 0, 3, 1}, {4, 0, 3, 1}, {5, 0, 3, 1}, {6, 0, 3, 1}, {0, 3, 3, 1}, {1, 3, 3, 1}, {12, 3, 2, 1}, {11, 5, 1, 1}}},
        {12, 2, false, 0, {{10, 7, 3, 1}, {10, 8, 3, 1}, {3, 8, 3, 1}, {4, 8, 3, 1}, {5, 8, 3, 1}, {6, 8, 3, 1}, {12, 3, 3, 1}, {13, 3, 3, 1}, {14, 3, 3, 1}, {11, 5, 2, 1}, {2, 3, 2, 1}, {2, 5, 2, 1}}},
        {29, 3, false, 1, {{0, 8, 3, 1}, {5, 1, 3, 1}, {6, 1, 3, 1}, {1, 3, 3, 1}, {0, 2, 3, 1}, {1, 2, 3, 1}, {2, 5, 3, 1}, {3, 5, 3, 1}, {4, 5, 3, 1}, {5, 5, 3, 1}, {4, 3, 3, 1}, {4, 4, 3, 1}, {13, 7, 3, 1}, {5, 3, 0, 2}, {2, 3, 7, 2}, {2, 2, 7, 2}, {11, 5, 7, 2}}},
        {-1, 3, true, 3, {{9, 0, 3, 1}, {9, 1, 3, 1}, {9, 2, 3, 1}, {9, 3, 3, 1}, {8, 2, 3, 1}, {5, 1, 3, 1}, {5, 2, 3, 1}, {2, 5, 3, 1}, {3, 5, 3, 1}, {4, 5, 3, 1}, {2, 2, 3, 1}, {2, 3, 3, 1}, {2, 4, 3, 1}, {3, 0, 3, 1}, {4, 0, 3, 1}, {5, 0, 3, 1}, {6, 0, 3, 1}, {12, 0, 3, 1}, {12, 1, 3, 1}, {13, 8, 3, 1}, {1, 6, 3, 1}, {3, 3, 2, 3}, {3, 2, 1, 3}, {6, 2, 0, 3}, {0, 3, 1, 3}, {6, 1, 0, 3}, {11, 5, 2, 3}}},
        {-1, 1, true, 0, {{11, 4, 3, 1}, {11, 5, 3, 1}, {11, 6, 3, 1}, {10, 1, 3, 1}, {11, 1, 3, 1}, {12, 1, 3, 1}, {13, 1, 3, 1}, {5, 1, 3, 1}, {12, 5, 2, 2}, {12, 2, 2, 2}, {9, 2, 2, 2}}},
        {5, 2, false, 2, {{9, 7, 3, 1}, {10, 7, 3, 1}, {6, 6, 3, 1}, {7, 6, 3, 1}, {8, 6, 3, 1}, {9, 6, 3, 1}, {12, 2, 3, 1}, {12, 3, 3, 1}, {12, 4, 3, 1}, {9, 0, 3, 1}, {9, 1, 3, 1}, {12, 6, 1, 2}, {11, 3, 1, 2}, {10, 3, 1, 2}, {11, 6, 2, 2}}},
    };
    for (const LayoutCase& c : cases) {
        // Adds the id to failure messages. The two pirate cases share -1, so there the pieces
        // printed have to tell them apart.
        SCOPED_TRACE(c.id);
        CityData city;
        city.id = c.id;
        city.hq = c.hq;
        city.region = c.region;
        EXPECT_EQ(Harbor::Generate(city, c.pirate), c.want);
        // Two calls for the same city must agree, so Generate may not depend on anything that
        // changes from one call to the next.
        EXPECT_EQ(Harbor::Generate(city, c.pirate), Harbor::Generate(city, c.pirate));
    }
}

TEST_F(HarborTest, CapsAndGeometry) {
    const int reefCaps[] = {10, 10, 16, 22, 22};
    const int towerCaps[] = {2, 2, 3, 4, 4};
    // Levels outside 1 to 3 take the nearest caps: level 0 gets those of level 1, and level 4
    // those of level 3.
    for (int hq = 0; hq <= 4; ++hq) {
        EXPECT_EQ(Harbor::ReefCap(hq), reefCaps[hq]);
        EXPECT_EQ(Harbor::TowerCap(hq), towerCaps[hq]);
    }
    EXPECT_EQ(Harbor::ReefCost(), 30);
    int reserved = 0;
    // The sweep goes one cell beyond the board on each side, so a reserved cell off the board
    // would spoil the count. The 17 are the 3 x 3 block of the Fortress, the four gates and the
    // four cells in front of them.
    for (int x = -1; x <= Harbor::W; ++x) {
        for (int y = -1; y <= Harbor::H; ++y) reserved += Harbor::Reserved({x, y}) ? 1 : 0;
    }
    EXPECT_EQ(reserved, 17);
    EXPECT_TRUE(Harbor::Reserved({7, 7}));
    EXPECT_FALSE(Harbor::Reserved({2, 4}));
}

TEST_F(HarborTest, DistancesAndPathOnAnEmptyHarbour) {
    // Distances count steps to the nearest cell touching the Fortress, which has 0 itself; a cell
    // that ships cannot enter has -1.
    const Grid<int> d = Harbor::Distances({}, false);
    EXPECT_EQ(d.Get({5, 4}), 0);
    EXPECT_EQ(d.Get({0, 4}), 5);
    EXPECT_EQ(d.Get({14, 4}), 5);
    EXPECT_EQ(d.Get({7, 0}), 2);
    EXPECT_EQ(d.Get({7, 8}), 2);
    EXPECT_EQ(d.Get({0, 0}), 8);  // 5 across to x = 5 at row 3, then 3 down
    EXPECT_EQ(d.Get({7, 4}), -1);  // the Fortress itself
    // A path holds both its start and its end, so distance 5 gives six cells and distance 8 from
    // the corner gives nine.
    EXPECT_EQ(Harbor::Path(d, {0, 4}), (std::vector<Cell>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}));
    // From a corner: Right is tried before Up, so the path runs along the bottom row first.
    EXPECT_EQ(Harbor::Path(d, {0, 0}).front(), (Cell{0, 0}));
    EXPECT_EQ(Harbor::Path(d, {0, 0})[1], (Cell{1, 0}));
    EXPECT_EQ(Harbor::Path(d, {0, 0}).size(), 9u);
    // A start with distance -1 has no path, and the result is empty.
    EXPECT_TRUE(Harbor::Path(d, {7, 4}).empty());

    // A reef blocks surface ships but not divers.
    const std::vector<HarborPiece> reef{Reef(5, 4)};
    EXPECT_EQ(Harbor::Distances(reef, false).Get({5, 4}), -1);
    EXPECT_EQ(Harbor::Distances(reef, true).Get({5, 4}), 0);
    // The extra cell tries out a piece that is not in the list. With the last argument true it
    // counts as a reef, which divers pass; with false it blocks them too.
    EXPECT_EQ(Harbor::Distances({}, false, Cell{5, 4}, true).Get({5, 4}), -1);
    EXPECT_EQ(Harbor::Distances({}, true, Cell{5, 4}, true).Get({5, 4}), 0);
    EXPECT_EQ(Harbor::Distances({}, true, Cell{5, 4}, false).Get({5, 4}), -1);
}

TEST_F(HarborTest, BuildRefusals) {
    // Enough gold that no refusal before the harbor is cleared below comes from the price.
    WorldData::S->gold = 100000;
    const TowerDef& reef = Def(TowerType::Reef);
    const TowerDef& cannon = Def(TowerType::Cannon);
    EXPECT_EQ(Harbor::Build(Me(), {1, 4}, reef), "Keep the gates and the Fortress clear.");
    // The same cell gives another message for a tower than for a reef, so the wording depends on
    // what is being built.
    EXPECT_EQ(Harbor::Build(Me(), {1, 4}, cannon), "Towers can't go there.");
    EXPECT_EQ(Harbor::Build(Me(), {15, 4}, cannon), "Towers can't go there.");
    EXPECT_EQ(Harbor::Build(Me(), {7, 4}, reef), "Keep the gates and the Fortress clear.");

    ASSERT_EQ(Harbor::Build(Me(), {3, 1}, reef), "");
    EXPECT_EQ(Harbor::Build(Me(), {3, 1}, cannon), "Something is already built there.");
    // These nine go straight into the list, past the checks in Build. With the reef at (3, 1) they
    // make 10, the cap at this level.
    for (int x : {0, 1, 2, 3, 4, 10, 11, 12, 13}) Me().harbor.push_back(Reef(x, 8));
    EXPECT_EQ(Harbor::Build(Me(), {12, 0}, reef), "Your harbor holds 10 reefs. Upgrade the Fortress for more.");
    // Reefs and towers are counted apart: with the reefs full, two towers still fit and the third
    // is refused.
    ASSERT_EQ(Harbor::Build(Me(), {12, 0}, cannon), "");
    ASSERT_EQ(Harbor::Build(Me(), {12, 1}, Def(TowerType::Bell)), "");
    EXPECT_EQ(Harbor::Build(Me(), {12, 2}, cannon), "Your harbor holds 2 towers. Upgrade the Fortress for more.");

    Me().harbor.clear();
    WorldData::S->gold = 200;
    EXPECT_EQ(Harbor::Build(Me(), {3, 1}, Def(TowerType::Mortar)), "A Mortar costs 210 gold.");
    // A refusal leaves both the pieces and the gold as they were.
    EXPECT_TRUE(Me().harbor.empty());
    EXPECT_EQ(WorldData::S->gold, 200);
}

TEST_F(HarborTest, TheLastSurfaceWayCannotBeSealed) {
    WorldData::S->gold = 1000;
    // Around the bottom gate (7, 0) and its approach (7, 1) only (7, 2) is left open.
    Me().harbor = {Reef(6, 0), Reef(8, 0), Reef(6, 1), Reef(8, 1)};
    // The other three gates are still open here, so cutting off a single gate is enough for a
    // refusal.
    EXPECT_FALSE(Harbor::LeavesAWay(Me().harbor, {7, 2}, true));
    EXPECT_EQ(Harbor::Build(Me(), {7, 2}, Def(TowerType::Reef)),
              "That would seal the harbor. Ships must always have a way through.");
    EXPECT_EQ(Me().harbor.size(), 4u);
    EXPECT_EQ(WorldData::S->gold, 1000);
    // Divers alone would still pass: the check is for both kinds of ship.
    EXPECT_GE(Harbor::Distances(Me().harbor, true, Cell{7, 2}, true).Get({7, 0}), 0);
    EXPECT_EQ(Harbor::Build(Me(), {2, 2}, Def(TowerType::Reef)), "");
    EXPECT_EQ(WorldData::S->gold, 970);
}

TEST_F(HarborTest, SellAndUpgrade) {
    WorldData::S->gold = 0;
    Me().harbor = {Reef(2, 2), {3, 3, 0, 1}, {4, 3, 0, 3}};
    // A reef costs 30 and sells for 0.7 of that, 21.
    EXPECT_EQ(Harbor::SellValue(Me().harbor[0]), 21);
    EXPECT_EQ(Harbor::Upgrade(Me(), 0), "Reefs can't be upgraded.");
    EXPECT_EQ(Harbor::Upgrade(Me(), 2), "Already at the top level.");
    EXPECT_EQ(Harbor::Upgrade(Me(), 1), "Upgrading costs 150 gold.");
    EXPECT_EQ(Harbor::Upgrade(Me(), 7), "There is no tower there.");
    WorldData::S->gold = 150;
    // The mark is cleared first, so that finding it set afterwards shows that the upgrade did it.
    Online::ClearProgressMark();
    EXPECT_EQ(Harbor::Upgrade(Me(), 1), "");
    EXPECT_TRUE(Online::ProgressMarked());
    EXPECT_EQ(Me().harbor[1].level, 2);
    EXPECT_EQ(WorldData::S->gold, 0);
    // Removal shifts the later pieces down: the Cannon that was at index 1 is at index 0 for the
    // next call.
    Harbor::Remove(Me(), 0);
    EXPECT_EQ(WorldData::S->gold, 21);
    Harbor::Remove(Me(), 0);  // the level-2 Cannon: floor(0.7 x 90) x 3
    EXPECT_EQ(WorldData::S->gold, 21 + 189);
    Harbor::Remove(Me(), 5);  // no such piece: nothing happens
    EXPECT_EQ(Me().harbor.size(), 1u);
}

TEST_F(HarborTest, SellingAtTheTopOfTheGoldRangeSaturates) {
    // The gold is 5 below the largest int, so adding the reef's 21 would overflow. It stops at the
    // maximum, and the piece is removed all the same.
    WorldData::S->gold = 2147483647 - 5;
    Me().harbor = {Reef(2, 2)};
    Harbor::Remove(Me(), 0);
    EXPECT_EQ(WorldData::S->gold, 2147483647);
    EXPECT_TRUE(Me().harbor.empty());
}

TEST_F(HarborTest, LayoutsFollowTheFortressLevel) {
    // Every computer city and every fort got a layout at load; the player's stays empty.
    for (const CityData& c : WorldData::S->cities) {
        EXPECT_EQ(c.harbor.empty(), c.isPlayer) << c.name;
    }
    CityData& rival = WorldData::S->cities[0];
    const std::vector<HarborPiece> old = rival.harbor;
    // Picks a level other than the present one, so the old layout no longer fits and Prepare has
    // to replace it. harborHq holds the level a layout was made for.
    rival.hq = rival.hq == 1 ? 2 : 1;
    Harbor::Prepare(rival);
    EXPECT_EQ(rival.harborHq, rival.hq);
    EXPECT_EQ(rival.harbor, Harbor::Generate(rival, false));
    EXPECT_NE(rival.harbor, old);

    Me().harbor = {Reef(2, 2)};
    Me().hq = 3;
    // For the player, AddMissing brings harborHq up to the new level but keeps the pieces as they
    // were placed.
    Harbor::AddMissing(*WorldData::S);
    EXPECT_EQ(Me().harbor, (std::vector<HarborPiece>{Reef(2, 2)}));
    EXPECT_EQ(Me().harborHq, 3);

    NpcData& hideout = WorldData::S->npcs[4];
    // This has to be an ASSERT: the lines below dereference the optional.
    ASSERT_TRUE(hideout.fort.has_value());
    hideout.fort->harbor.clear();
    // No pirate flag is passed, yet the result must equal the pirate layout, so Prepare works out
    // for itself that this city is a fort.
    Harbor::Prepare(*hideout.fort);
    EXPECT_EQ(hideout.fort->harbor, Harbor::Generate(*hideout.fort, true));
}

TEST_F(HarborTest, EveryGeneratedLayoutKeepsAWay) {
    for (const CityData& c : WorldData::S->cities) {
        // Both kinds of ship are checked because they see different obstacles: reefs stop surface
        // ships alone. A -1 at a gate would mean that ships starting there cannot reach the
        // Fortress.
        const Grid<int> surface = Harbor::Distances(c.harbor, false);
        const Grid<int> dive = Harbor::Distances(c.harbor, true);
        for (Cell g : Harbor::Gates) {
            EXPECT_GE(surface.Get(g), 0) << c.name;
            EXPECT_GE(dive.Get(g), 0) << c.name;
        }
        for (const HarborPiece& p : c.harbor) {
            EXPECT_TRUE(Harbor::InBounds({p.x, p.y}));
            EXPECT_FALSE(Harbor::Reserved({p.x, p.y}));
        }
    }
}

}  // namespace
}  // namespace qv
