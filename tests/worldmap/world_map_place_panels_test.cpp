// The bottom panel for a plot of open sea and the panel of a pirate hideout,
// a sea monster and a place in uncharted waters: their texts word for word,
// which button stands where and whether it takes taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/screen.h"
#include "world/bonuses.h"
#include "support/gui_rig.h"
#include "world/regions.h"
#include "world/world_data.h"
#include "world/world_save.h"
#include "worldmap/map_fixture.h"
#include "worldmap/panel_find.h"
#include "worldmap/world_map_rally.h"

namespace qv {
namespace {

using test::MapRig;

float W() { return static_cast<float>(Screen::Width()); }
float H() { return static_cast<float>(Screen::Height()); }

// Right(i) of the full-width bottom panel, counted from the right.
Rect RightOf(int i) {
    // Sizes are fractions of one bar height. On a 1280 by 720 screen with a bar of 720 / 11 =
    // 65.45 the panel is 1112.7 wide, the right edge of slot 0 lands at 1180.0 and a button is
    // 90.3 wide, so slot 0 starts at 1089.7 and slot 1 at 992.8.
    const float bar = Ui::Bar();
    const float pw = std::min(0.96f * W(), 17.0f * bar);
    const float px = (W() - pw) / 2.0f;
    const float bh = 1.5f * bar - 0.3f * bar;
    const float bw = 1.15f * bh;
    const float right = px + pw - 0.25f * bar;
    return Rect{right - bw * static_cast<float>(i + 1) - 0.1f * bar * static_cast<float>(i), H() - 1.6f * bar + 0.15f * bar,
                bw, bh};
}

// Checks the slot through x alone, to half a pixel. `live` must match in both directions, so a
// disabled button in the right place still fails when taps are expected.
void ExpectButtonAt(const std::string& caption, int i, bool live) {
    const DrawItem* b = test::ButtonOf(caption);
    // ASSERT leaves only this helper, not the calling test, so the dereferences below are
    // protected while the test goes on to its next checks.
    ASSERT_NE(b, nullptr) << caption;
    EXPECT_NEAR(b->rect.x, RightOf(i).x, 0.5f) << caption;
    EXPECT_EQ(b->enabled, live) << caption;
}

// The close button, an icon button without a caption, at Right(0).
bool CloseAtRight0() {
    const Rect r = RightOf(0);
    for (const DrawItem& item : DrawList::Last().items) {
        // Without a caption the position is what identifies the button: a box of a Button element
        // whose corner is within half a pixel of slot 0 counts.
        if (item.element == GuiElement::Button && item.kind == DrawKind::Box && std::abs(item.rect.x - r.x) < 0.5f &&
            std::abs(item.rect.y - r.y) < 0.5f) {
            return true;
        }
    }
    return false;
}

// A plot is open sea when it holds no city, no catch and no place; the last two lookups answer
// with an index, negative for none.
bool FreePlot(int px, int py) {
    return !WorldData::CityAt(px, py) && WorldData::CatchAt(px, py) < 0 && WorldData::NpcAt(px, py) < 0;
}

// A negative `monster` accepts any monster of the kind. The result is -1 when nothing matches, so
// callers assert it before using it as an index.
int FirstPlace(NpcKind kind, int monster = -1) {
    const std::vector<NpcData>& npcs = WorldData::S->npcs;
    for (int i = 0; i < static_cast<int>(npcs.size()); ++i) {
        const NpcData& n = npcs[static_cast<std::size_t>(i)];
        if (n.kind == kind && (monster < 0 || n.monster == monster)) return i;
    }
    return -1;
}

// Writes the selection straight into the map instead of tapping, then steps so that
// DrawList::Last() holds a frame drawn with the new panel. `i` must be a valid index.
void SelectPlace(MapRig& m, int i) {
    m.map->selNpc = i;
    m.map->sel = WorldMap::Sel::Npc;
    m.rig->Step(2);
}

// ---- Open sea ----

TEST(WorldMapOpenSea, OpenWatersOfferTheTeleportAndUnchartedOnesOnlySayWhy) {
    MapRig m;
    WorldSave& s = *WorldData::S;
    s.captainLevel = 5;  // the Shallows open, the Coral Labyrinth (level 12) not
    s.gold = 1000000;
    // Each plot is packed into one number, px * 100 + py, with -1 for not found yet: plot (12, 7)
    // becomes 1207 and is split again by / 100 and % 100. This holds only while py stays below
    // 100.
    int open = -1, locked = -1;
    for (int px = 0; px < WorldData::PlotsX; ++px) {
        for (int py = 0; py < WorldData::PlotsY; ++py) {
            if (!FreePlot(px, py)) continue;
            const int r = Regions::At(px, py);
            if (r == 0 && open < 0) open = px * 100 + py;
            if (r == 1 && locked < 0) locked = px * 100 + py;
        }
    }
    ASSERT_GE(open, 0);
    ASSERT_GE(locked, 0);

    m.map->selPlot = Cell{open / 100, open % 100};
    m.map->sel = WorldMap::Sel::OpenSea;
    m.rig->Step(2);
    EXPECT_NE(test::FindLabel("Open sea \u00b7 Sunlit Shallows"), nullptr);
    EXPECT_NE(test::FindLabel("Teleport your whole city here"), nullptr);
    // Located by its place at Right(1) rather than by caption, since the words of the offer are a
    // label of the panel and not the button's own text.
    const DrawItem* teleport = nullptr;
    for (const DrawItem& item : DrawList::Last().items) {
        if (item.element == GuiElement::Button && item.kind == DrawKind::Box && std::abs(item.rect.x - RightOf(1).x) < 0.5f &&
            std::abs(item.rect.y - RightOf(1).y) < 0.5f) {
            teleport = &item;
        }
    }
    ASSERT_NE(teleport, nullptr);
    EXPECT_TRUE(teleport->enabled);
    EXPECT_TRUE(CloseAtRight0());

    // `sel` is still OpenSea, so changing the plot alone is enough to switch the panel to the
    // locked region.
    m.map->selPlot = Cell{locked / 100, locked % 100};
    m.rig->Step(2);
    EXPECT_NE(test::FindLabel("Coral Labyrinth (uncharted)"), nullptr);
    EXPECT_NE(test::FindLabel("Coral Labyrinth is uncharted. Reach Captain level 12 to sail there."), nullptr);
    EXPECT_EQ(test::FindLabel("Teleport your whole city here"), nullptr);
    EXPECT_TRUE(CloseAtRight0());
}

// ---- Places ----

TEST(WorldMapPlacePanel, APlaceInUnchartedWatersNamesTheLevelItNeeds) {
    MapRig m;
    WorldSave& s = *WorldData::S;
    s.captainLevel = 5;
    const int p = FirstPlace(NpcKind::Leviathan, 1);  // the Coral Colossus lives in the Coral Labyrinth
    ASSERT_GE(p, 0);
    // Guards the premise: if the monster stood in another region, the label checks below would
    // fail for a reason that has nothing to do with the panel.
    ASSERT_EQ(Regions::Of(s.npcs[static_cast<std::size_t>(p)]), 1);
    SelectPlace(m, p);
    EXPECT_NE(test::FindLabel("Coral Labyrinth (uncharted)"), nullptr);
    EXPECT_NE(test::FindLabel("Reach Captain level 12 to sail here \u00b7 you're level 5"), nullptr);
    // A locked place has no Rally button at all, not even a disabled one; only the close button
    // stays.
    EXPECT_EQ(test::ButtonOf("Rally"), nullptr);
    EXPECT_TRUE(CloseAtRight0());
}

TEST(WorldMapPlacePanel, AStandingHideoutOffersItsAttackAndABurnedOneItsReset) {
    MapRig m;
    WorldSave& s = *WorldData::S;
    s.captainLevel = 30;
    int h = -1;
    // The fort is part of the condition because the test writes to `fort->shieldUntil` and reads
    // its tower count.
    for (int i = 0; i < static_cast<int>(s.npcs.size()) && h < 0; ++i) {
        const NpcData& n = s.npcs[static_cast<std::size_t>(i)];
        if (n.kind == NpcKind::PirateHideout && n.fort) h = i;
    }
    ASSERT_GE(h, 0);
    NpcData& n = s.npcs[static_cast<std::size_t>(h)];
    // A shield end of 0 lies in the past, which makes the hideout a standing one whatever the
    // rig's world set up.
    n.fort->shieldUntil = 0.0;
    SelectPlace(m, h);
    EXPECT_NE(test::FindLabel("Pirate Hideout  Lv " + std::to_string(n.level)), nullptr);
    EXPECT_NE(test::FindLabel(std::to_string(n.fort->TowerCount()) + " towers \u00b7 DOUBLE loot"), nullptr);
    ExpectButtonAt("Attack", 1, true);
    EXPECT_TRUE(CloseAtRight0());

    // Burned ten minutes ago and rebuilding for 9:30 more.
    n.fort->shieldUntil = WorldData::Now() + 570.0;
    m.rig->Step(2);
    EXPECT_NE(test::FindLabel("Rebuilding \u00b7 back in 9:30"), nullptr);
    EXPECT_EQ(test::ButtonOf("Attack"), nullptr);
    const DrawItem* reset = nullptr;
    // The caption depends on what the player has for resets, which this test does not fix, so any
    // of the four is accepted. The first one found is kept and its position checked.
    for (const char* text : {"Free reset", "Reset (1)", "Reset 60", "Reset 120"}) {
        if (!reset) reset = test::ButtonOf(text);
    }
    ASSERT_NE(reset, nullptr) << "no reset button";
    EXPECT_NEAR(reset->rect.x, RightOf(1).x, 0.5f);
}

TEST(WorldMapPlacePanel, AMonsterShowsItsHealthWeaknessAndPowerAndRalliesOnlyWhenNoRallyIsOn) {
    MapRig m;
    WorldSave& s = *WorldData::S;
    s.captainLevel = 30;
    const int p = FirstPlace(NpcKind::Leviathan, 1);
    ASSERT_GE(p, 0);
    NpcData& n = s.npcs[static_cast<std::size_t>(p)];
    n.level = 3;
    // The fraction shows the rounding: 1234.2 must read 1,235, so health is rounded up. Rounding
    // to nearest would give 1,234.
    n.hp = 1234.2f;
    n.hpMax = 5000.0f;
    n.readyAt = 0.0;
    SelectPlace(m, p);
    EXPECT_NE(test::FindLabel("Coral Colossus  Lv 3"), nullptr);
    EXPECT_NE(test::FindLabel("Health 1,235/5,000 \u00b7 weak to Krakens (krakens pry open its shell) \u00b7 its claws crush Boats"),
              nullptr);
    EXPECT_NE(test::FindLabel("x2 damage"), nullptr);
    ExpectButtonAt("Rally", 1, true);
    EXPECT_TRUE(CloseAtRight0());

    // Picks a clan that is not the player's: index 1 if clan 0 is the player's own, otherwise 0.
    // The planned rally fills `ours`, and that is what turns Rally into a disabled Busy in the
    // same slot.
    m.map->PlanRally(s.clans[0].isPlayers ? 1 : 0);
    ASSERT_TRUE(m.map->ours);
    m.rig->Step(2);
    ExpectButtonAt("Busy", 1, false);

    // Slain: the bones, the time to its return and the reset.
    m.map->ours.reset();
    // Zero health together with a return time ahead makes the monster slain. 3599 seconds are 59
    // minutes and 59 seconds.
    n.hp = 0.0f;
    n.readyAt = WorldData::Now() + 3599.0;
    m.rig->Step(2);
    EXPECT_NE(test::FindLabel("The Coral Colossus (slain)"), nullptr);
    EXPECT_NE(test::FindLabel("Rises again, stronger, in 59:59"), nullptr);
    // `ours` is empty again here, so the missing Rally comes from the death; with a rally on, the
    // caption would have been Busy and this check would prove nothing.
    EXPECT_EQ(test::ButtonOf("Rally"), nullptr);
}

// ---- The build bar ----

struct BuildBarCase {
    int width;        // screen pixels, 720 high
    bool researched;  // the three researched towers offered as well: seven in all
    bool narrow;      // whether the buttons come out narrower than the panel's own
};

class WorldMapBuildBar : public ::testing::TestWithParam<BuildBarCase> {};

TEST_P(WorldMapBuildBar, NarrowsItsButtonsWhenTheTowersDoNotFit) {
    MapRig m{{.width = GetParam().width, .height = 720}};
    if (GetParam().researched) {
        std::vector<int>& research = WorldData::S->research;
        for (const ResearchType t : {ResearchType::Whirlpool, ResearchType::Mortar, ResearchType::Spring}) {
            const auto i = static_cast<std::size_t>(t);
            // The research list may be shorter than the index of a tower, so it is grown with
            // zeros before the entry is set.
            if (research.size() <= i) research.resize(i + 1, 0);
            research[i] = 1;
        }
    }
    CityData* me = WorldData::Player();
    int empty = -1;
    for (int i = 0; i < 8 && empty < 0; ++i) {
        // A negative slot type means nothing is built there; the build bar belongs to such a slot.
        if (me->slotType[static_cast<std::size_t>(i)] < 0) empty = i;
    }
    ASSERT_GE(empty, 0);
    m.map->selSlot = empty;
    m.map->sel = WorldMap::Sel::MySlot;
    m.rig->Step(2);

    // Button width min(bw, (right - panel x - 0.25 bar - bw - gap) / n - gap), the bar n of them with gaps.
    const float bar = std::max(36.0f, 720.0f / 11.0f);
    const float pw = std::min(0.96f * static_cast<float>(GetParam().width), 17.0f * bar);
    const float bw = 1.15f * 1.2f * bar;
    const float gap = 0.1f * bar;
    const float n = GetParam().researched ? 7.0f : 4.0f;
    // Ties the `n` of the formula to the towers really offered, so a changed tower list fails here
    // and not as a puzzling width.
    ASSERT_EQ(Bonuses::CityTowers().size(), static_cast<std::size_t>(n));
    // At 640 wide the panel is 614.4 and a normal button 90.3. Seven towers leave 62.7 for each,
    // so they shrink; four leave 114.7 and keep 90.3. At 1280 seven still have 133.9 each.
    const float fit = (pw - 0.5f * bar - bw - gap) / n - gap;
    const float each = std::min(bw, fit);
    EXPECT_EQ(fit < bw, GetParam().narrow);
    Rect mark;
    ASSERT_TRUE(Ui::TryGetMark("build_bar", mark));
    EXPECT_NEAR(mark.x, (static_cast<float>(GetParam().width) - pw) / 2.0f + 0.25f * bar, 0.5f);
    // n buttons have n - 1 gaps between them, hence the one gap taken off at the end.
    EXPECT_NEAR(mark.width, (gap + each) * n - gap, 0.5f);
    // The bar ends left of the close button.
    EXPECT_LT(mark.x + mark.width, RightOf(0).x);
}

INSTANTIATE_TEST_SUITE_P(Screens, WorldMapBuildBar,
                         ::testing::Values(BuildBarCase{1280, false, false}, BuildBarCase{1280, true, false},
                                           BuildBarCase{640, false, false}, BuildBarCase{640, true, true}),
                         [](const auto& info) {
                             return "width_" + std::to_string(info.param.width) + (info.param.researched ? "_seven" : "_four");
                         });

// ---- A returned expedition ----

TEST(WorldMapPlacePanel, AReturnedExpeditionIsCollectedFromThePanel) {
    MapRig m;
    WorldSave& s = *WorldData::S;
    s.captainLevel = 30;
    int i = -1;
    for (int k = 0; k < static_cast<int>(s.npcs.size()) && i < 0; ++k) {
        const NpcData& n = s.npcs[static_cast<std::size_t>(k)];
        // The region must be unlocked, or the panel would show only the level it needs.
        if (n.kind == NpcKind::TreasureIsland && Regions::Unlocked(Regions::Of(n))) i = k;
    }
    ASSERT_GE(i, 0);
    NpcData& n = s.npcs[static_cast<std::size_t>(i)];
    // With no ships at home, the army after collecting must equal exactly what was sent.
    s.army = {0, 0, 0};
    n.exploring = true;
    n.sent = {6, 4, 0};
    // One second in the past: the expedition is due, so the panel offers Collect without any
    // waiting.
    n.readyAt = WorldData::Now() - 1.0;
    SelectPlace(m, i);
    EXPECT_NE(test::FindLabel("Expedition back!"), nullptr);
    EXPECT_NE(test::FindLabel("Your ships found treasure."), nullptr);
    ExpectButtonAt("Collect", 1, true);
    const int gold = s.gold;
    ASSERT_TRUE(test::Click("Collect"));
    m.rig->Step(2);
    EXPECT_FALSE(n.exploring);
    EXPECT_EQ(s.army, (std::vector<int>{6, 4, 0}));
    // Only a gain is checked, as the size of the treasure is not fixed by this test.
    EXPECT_GT(s.gold, gold);
    EXPECT_NE(test::FindLabel("Treasure Island"), nullptr);
    EXPECT_EQ(test::ButtonOf("Collect"), nullptr);
}

}  // namespace
}  // namespace qv
