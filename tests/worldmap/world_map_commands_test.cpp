// The map's commands on the player's city: building, training and moving
// the city, with the check that no move closes in a Catch, a monster, a
// city or the player's own city, and leaves the sea exactly as it was when
// refused.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "app/juice.h"
#include "battle/defs.h"
#include "battle/sea_field.h"
#include "map_fixture.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "world/bonuses.h"
#include "world/stat.h"
#include "world/world_data.h"
#include "worldmap/world_map_rally.h"

namespace qv::test {
namespace {

// The bounds test comes first, so && stops before a cell outside the world is looked up. A
// negative index from CatchAt or NpcAt counts as nothing there.
bool FreePlot(Cell p) {
    return p.x >= 0 && p.y >= 0 && p.x < WorldData::PlotsX && p.y < WorldData::PlotsY && !WorldData::CityAt(p.x, p.y) &&
           WorldData::CatchAt(p.x, p.y) < 0 && WorldData::NpcAt(p.x, p.y) < 0;
}

// A plot is three cells wide and high: plot {4, 2} becomes the cells x 12 to 14 and y 6 to 8.
CellRect BlockOf(Cell plot) { return {plot.x * 3, plot.y * 3, 3, 3}; }

// The sizes are compared first because the loops walk a's bounds and use the same cells to index
// b.
bool SameCells(const Grid<bool>& a, const Grid<bool>& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int x = 0; x < a.Width(); ++x) {
        for (int y = 0; y < a.Height(); ++y) {
            if (a[{x, y}] != b[{x, y}]) return false;
        }
    }
    return true;
}

// Shared ground for the command tests: a running map whose sea can be edited directly, with
// pirates held off and no leftover Away state.
class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m.rig->Step(1);
        // The next raid is put far into the future so that none starts by itself in the middle of
        // a test; the one test that needs pirates starts them by hand.
        WorldData::S->nextPirates = WorldData::Now() + 1e6;
        WorldData::Away = {};
    }
    // Away is static and would outlive the test, so it is cleared here as well as in SetUp.
    void TearDown() override { WorldData::Away = {}; }

    // This is the map's own field and not a copy, so cells blocked through it are what the next
    // Teleport meets.
    SeaField& Field() { return *m.map->field; }

    // Leaves `target` reachable only through its free neighbour plot, which
    // is returned; that plot's far corner cell is blocked as well, so an undo
    // that merely unblocks the plot would differ from before.
    std::optional<Cell> OnlyWayIn(CellRect target) {
        // Back from cells to plots, the reverse of BlockOf: a block that begins at cell x 12 lies
        // in plot 4.
        const Cell tp{target.x / 3, target.y / 3};
        for (const Cell d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
            const Cell p = tp + d;
            // Nothing has been blocked yet when a direction is skipped, so a call that finds no
            // free neighbour leaves the sea untouched and the caller can go on to the next target.
            if (!FreePlot(p)) continue;
            const CellRect way = BlockOf(p);
            // The loops run one cell past the target on every side. A 3x3 target at x 12 to 14 is
            // scanned from 11 to 15, 25 cells in all; less its own 9 and the 3 that touch the way
            // in, 13 are blocked, or fewer at the edge of the sea.
            for (int x = target.x - 1; x <= target.x + target.width; ++x) {
                for (int y = target.y - 1; y <= target.y + target.height; ++y) {
                    const Cell c{x, y};
                    if (target.Contains(c) || way.Contains(c) || !Field().InBounds(c)) continue;
                    Field().Blocked[c] = true;
                }
            }
            // For a way in to the right, d is {1, 0} and the cell is {way.x + 2, way.y}; to the
            // left it is {way.x, way.y}. Either way it lies in the column furthest from the
            // target, so the side that touches the target stays open.
            Field().Blocked[{way.x + (d.x > 0 ? 2 : 0), way.y + (d.y > 0 ? 2 : 0)}] = true;
            return p;
        }
        return std::nullopt;
    }

    // Members are built before SetUp runs, so the rig and its world already exist when SetUp steps
    // it.
    MapRig m{{.frameStep = 0.25}};
};

// --- Moves that would close something in are refused and change nothing.

enum class Closed { RivalCatch, Monster, OtherCity, OwnCity };

struct ClosedCase {
    const char* name;
    // Selects which surroundings the test walls in before it asks for the move.
    Closed what;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }

class RefusedTeleport : public CommandsTest, public ::testing::WithParamInterface<ClosedCase> {};

// Each case first leaves one free plot whose occupation would close something in, then teleports
// there and compares gold, position and every cell with the state just before.
TEST_P(RefusedTeleport, LeavesGoldCityAndBlockedCellsExactlyAsBefore) {
    WorldSave& s = *WorldData::S;
    CityData& me = *WorldData::Player();
    std::optional<Cell> plot;
    switch (GetParam().what) {
        case Closed::RivalCatch:
            for (const ClanData& c : s.clans) {
                // The assignment inside the condition is intended: OnlyWayIn runs only for rival
                // clans, and the loop ends at the first whose Catch has a free neighbour plot.
                if (!c.isPlayers && (plot = OnlyWayIn(c.CatchBlock()))) break;
            }
            break;
        case Closed::Monster:
            for (const NpcData& n : s.npcs) {
                // Only a living Leviathan counts here, so dead ones are passed over before any
                // cell is blocked.
                if (n.kind == NpcKind::Leviathan && n.hp > 0.0f && (plot = OnlyWayIn(n.Block()))) break;
            }
            break;
        case Closed::OtherCity:
            for (const CityData& c : s.cities) {
                if (!c.isPlayer && (plot = OnlyWayIn(c.Block()))) break;
            }
            break;
        case Closed::OwnCity:
            // The outermost plots are left out so that the ring one cell wide around the chosen
            // plot stays inside the sea.
            for (int px = 1; px < WorldData::PlotsX - 1 && !plot; ++px) {
                for (int py = 1; py < WorldData::PlotsY - 1 && !plot; ++py) {
                    if (!FreePlot({px, py})) continue;
                    plot = Cell{px, py};
                    const CellRect b = BlockOf(*plot);
                    // The order matters: the 5x5 square is blocked whole and then its middle 3x3
                    // is opened again, which leaves a free plot with 16 blocked cells around it
                    // and no way out.
                    Field().SetBlock({b.x - 1, b.y - 1, b.width + 2, b.height + 2}, true);
                    Field().SetBlock(b, false);
                }
            }
            break;
    }
    ASSERT_TRUE(plot) << "no place to close in";
    // Plenty of gold, so that the refusal has to come from the closed sea and not from the price.
    s.gold = 100000;
    // Taken after the walls are placed, so it holds the prepared sea and the comparison shows only
    // what Teleport itself changed.
    const Grid<bool> before = Field().Blocked;
    const Cell home{me.px, me.py};

    m.map->Teleport(*plot);

    EXPECT_EQ(m.map->message, "That would cut off a Catch or trap your city. Every Catch must stay reachable by sea.");
    EXPECT_EQ(s.gold, 100000);
    EXPECT_EQ((Cell{me.px, me.py}), home);
    EXPECT_TRUE(SameCells(Field().Blocked, before));
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Places, RefusedTeleport,
                         ::testing::Values(ClosedCase{"rival_catch", Closed::RivalCatch}, ClosedCase{"monster", Closed::Monster},
                                           ClosedCase{"other_city", Closed::OtherCity}, ClosedCase{"own_city", Closed::OwnCity}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, ATeleportToOpenSeaMovesTheCityAndItsTowersForTheCost) {
    WorldSave& s = *WorldData::S;
    CityData& me = *WorldData::Player();
    // Kept before the move, because me refers to the live city and its Block will be the new one
    // afterwards.
    const CellRect old = me.Block();
    const int cost = Bonuses::TeleportCost();
    // Exactly the price: the move must succeed with no gold to spare and leave 0.
    s.gold = cost;
    bool moved = false;
    // Plots are tried until one is accepted. A refused try must cost nothing, or the gold would no
    // longer cover the one that succeeds.
    for (int px = 2; px < WorldData::PlotsX - 2 && !moved; ++px) {
        for (int py = 2; py < WorldData::PlotsY - 2 && !moved; ++py) {
            if (!FreePlot({px, py})) continue;
            m.map->Teleport({px, py});
            // Success is read from the city's position, which must now be the plot asked for.
            moved = me.px == px && me.py == py;
        }
    }
    ASSERT_TRUE(moved);
    EXPECT_EQ(s.gold, 0);
    EXPECT_EQ(m.map->message, "Teleported! Your city and its towers moved here.");
    // The middle cell of the old block must be open sea again, while the city's new centre is
    // blocked.
    EXPECT_FALSE(Field().Blocked.Get(Cell{old.x + 1, old.y + 1}));
    EXPECT_TRUE(Field().Blocked.Get(me.Center()));
    EXPECT_EQ(m.map->camPos.x, m.map->CityPos(me).x);
}

TEST_F(CommandsTest, ATeleportOntoATakenPlotIsRefused) {
    WorldSave& s = *WorldData::S;
    s.gold = 100000;
    const ClanData& c = s.clans[0];
    const Grid<bool> before = Field().Blocked;
    const Cell home{WorldData::Player()->px, WorldData::Player()->py};
    // Three plots that can't be taken: one that holds a Catch, one left of the world and one just
    // past its last column. The state is compared once, after all three.
    m.map->Teleport({c.catchPx, c.catchPy});
    m.map->Teleport({-1, 3});
    m.map->Teleport({WorldData::PlotsX, 0});
    EXPECT_EQ(s.gold, 100000);
    EXPECT_EQ((Cell{WorldData::Player()->px, WorldData::Player()->py}), home);
    EXPECT_TRUE(SameCells(Field().Blocked, before));
}

TEST_F(CommandsTest, NoTeleportWhileArmiesSailButWhileOurRallyGathers) {
    WorldSave& s = *WorldData::S;
    s.gold = 100000;
    const Cell home{WorldData::Player()->px, WorldData::Player()->py};
    m.map->StartPirates();
    ASSERT_TRUE(m.map->pirates);  // gathering is enough to stay
    // The plot to the left, or plot 1 when the city already stands in column 0, so x never leaves
    // the world.
    m.map->Teleport({home.x == 0 ? 1 : home.x - 1, home.y});
    EXPECT_EQ(m.map->message, "You can't move your city while armies are sailing.");
    // The raid has to go first, or its refusal would hide how the gathering rally is treated.
    m.map->pirates.reset();

    m.map->PlanRally(WorldData::Player()->clan == 0 ? 1 : 0);
    ASSERT_TRUE(m.map->ours);
    // With 1 gold the move still fails, but the message about the price shows that the gathering
    // rally did not stop the command earlier.
    s.gold = 1;
    m.map->Teleport({home.x == 0 ? 1 : home.x - 1, home.y});
    EXPECT_EQ(m.map->message, "Teleporting costs " + std::to_string(Bonuses::TeleportCost()) + " gold.");
}

// --- Training.

struct TrainCase {
    const char* name;
    // May be zero or negative; such orders must be refused like one that can't be paid.
    int n;
    int goldOverCost;  // gold at the start minus the cost of n ships
    bool trains;
};
void PrintTo(const TrainCase& c, std::ostream* os) { *os << c.name; }

class Train : public CommandsTest, public ::testing::WithParamInterface<TrainCase> {};

TEST_P(Train, PaysExactlyOrChangesNothing) {
    const TrainCase& c = GetParam();
    WorldSave& s = *WorldData::S;
    const int price = Bonuses::TrainCost(UnitType::Kraken);
    // A negative order counts as costing nothing: for n = -4 the cost is 0 and the test starts
    // with just the 1000 gold of goldOverCost.
    const int cost = price * std::max(c.n, 0);
    s.gold = cost + c.goldOverCost;
    // Three different counts, so ships added to the wrong type would show. Five Krakens must give
    // {2, 8, 4}.
    s.army = {2, 3, 4};
    m.map->Train(UnitType::Kraken, c.n);
    if (c.trains) {
        EXPECT_EQ(s.gold, c.goldOverCost);
        EXPECT_EQ(s.army, (std::vector<int>{2, 3 + c.n, 4}));
    } else {
        EXPECT_EQ(s.gold, cost + c.goldOverCost);
        EXPECT_EQ(s.army, (std::vector<int>{2, 3, 4}));
        EXPECT_TRUE(m.map->MessageShowing());
        // Only an order for at least one ship is answered with its price; zero or fewer gets some
        // other message.
        if (c.n > 0) {
            EXPECT_EQ(m.map->message, "Training " + std::to_string(c.n) + " Krakens costs " + std::to_string(cost) + " gold.");
        } else {
            EXPECT_EQ(m.map->message.find("Training"), std::string::npos) << m.map->message;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Gold, Train,
                         ::testing::Values(TrainCase{"exactly_enough", 5, 0, true}, TrainCase{"one_too_little", 5, -1, false},
                                           TrainCase{"plenty", 1, 1000, true}, TrainCase{"none", 0, 1000, false},
                                           TrainCase{"fewer_than_none", -4, 1000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The float for trained ships starts at the pointer's GUI point; only a
// pointer off the screen falls back to the lower middle.
struct TrainFloatCase {
    const char* name;
    Vec2 pointer;  // screen pixels, y up
    bool onScreen;
};
void PrintTo(const TrainFloatCase& c, std::ostream* os) { *os << c.name; }

class TrainFloat : public CommandsTest, public ::testing::WithParamInterface<TrainFloatCase> {};

TEST_P(TrainFloat, StartsAtThePointerWhereverItIsOnTheScreen) {
    const TrainFloatCase& c = GetParam();
    Juice::Create(m.host);
    WorldData::S->gold = 100000;
    Input::InjectPointerMove(c.pointer);
    // The step lies between the injected pointer and Train so that the map sees the new position.
    m.rig->Step(1);
    m.map->Train(UnitType::Boat, 5);
    ASSERT_NE(Juice::I, nullptr);
    ASSERT_EQ(Juice::I->floaters.size(), 1u);
    const float W = static_cast<float>(Screen::Width());
    const float H = static_cast<float>(Screen::Height());
    // GUI points run downwards and the pointer upwards, so y is flipped: on a 1280 by 720 screen
    // {200, 500} becomes {200, 220}, and a pointer off the screen gives {640, 504}.
    const Vec2 expected = c.onScreen ? Vec2{c.pointer.x, H - c.pointer.y} : Vec2{0.5f * W, 0.7f * H};
    EXPECT_EQ(Juice::I->floaters[0].pos, expected);
}

// The borders belong to the screen: 0 and the full 1280 or 720 still count as on it, while one
// pixel beyond does not.
INSTANTIATE_TEST_SUITE_P(Pointer, TrainFloat,
                         ::testing::Values(TrainFloatCase{"left_edge", {0.0f, 300.0f}, true},
                                           TrainFloatCase{"bottom_edge", {640.0f, 0.0f}, true},
                                           TrainFloatCase{"bottom_left_corner", {0.0f, 0.0f}, true},
                                           TrainFloatCase{"top_right_corner", {1280.0f, 720.0f}, true},
                                           TrainFloatCase{"inside", {200.0f, 500.0f}, true},
                                           TrainFloatCase{"left_of_the_screen", {-1.0f, 300.0f}, false},
                                           TrainFloatCase{"below_the_screen", {640.0f, -1.0f}, false},
                                           TrainFloatCase{"right_of_the_screen", {1281.0f, 300.0f}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Building in a slot.

TEST_F(CommandsTest, BuildingClearsTheSelectionOnlyWhenItSucceeds) {
    CityData& me = *WorldData::Player();
    int slot = -1;
    // There is no break, so the last empty slot wins; a negative type marks a slot as empty.
    for (int i = 0; i < CityData::SlotCount; ++i) {
        if (me.slotType[static_cast<std::size_t>(i)] < 0) slot = i;
    }
    ASSERT_GE(slot, 0);
    const TowerDef cannon = Defs::Tower(TowerType::Cannon);
    WorldData::S->gold = 0;
    m.map->DebugSelectMySlot(slot);
    m.map->Build(cannon);
    // The selection outlives the refusal, which lets the second Build below use the same slot
    // without selecting it again.
    EXPECT_EQ(m.map->sel, WorldMap::Sel::MySlot);
    EXPECT_TRUE(m.map->MessageShowing());
    EXPECT_LT(me.slotType[static_cast<std::size_t>(slot)], 0);

    WorldData::S->gold = 100000;
    // Read after the refused attempt, so the + 1 below counts the successful build alone.
    const int built = WorldData::S->stats[static_cast<std::size_t>(Stat::TowersBuilt)];
    m.map->Build(cannon);
    EXPECT_EQ(m.map->sel, WorldMap::Sel::None);
    EXPECT_EQ(me.slotType[static_cast<std::size_t>(slot)], static_cast<int>(TowerType::Cannon));
    EXPECT_EQ(WorldData::S->stats[static_cast<std::size_t>(Stat::TowersBuilt)], built + 1);
}

}  // namespace
}  // namespace qv::test
