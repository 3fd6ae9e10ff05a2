// The bottom panel for each kind of selection, the place panel and its reset
// button, the rally panel of the player's clan and the pirate banners: the
// buttons' order, texts and enablings, what a tap calls, and the panel's
// numbers under a comma-decimal locale.
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cmath>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "battle/defs.h"
#include "platform/format.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "support/gui_rig.h"
#include "world/bonuses.h"
#include "world/player_wallet.h"
#include "world/regions.h"
#include "world/shop.h"
#include "world/world_save.h"
#include "worldmap/map_fixture.h"
#include "worldmap/panel_find.h"
#include "worldmap/world_map_rally.h"

namespace qv {
namespace {

using test::MapRig;

float W() { return static_cast<float>(Screen::Width()); }
float H() { return static_cast<float>(Screen::Height()); }

// The full-width bottom panel's button row: Right(i) counted from the right.
struct BottomRow {
    // The members are initialised in the order they are declared, and each uses those above it, so
    // they can't be reordered freely. The sizes are read once, when the row is constructed.
    float bar = Ui::Bar();
    // The panel takes 96% of the screen but at most 17 bars. With a bar of 40 on a screen 1280
    // wide, 1228.8 is cut to 680, px is 300 and right is 970.
    float pw = std::min(0.96f * W(), 17.0f * bar);
    float px = (W() - pw) / 2.0f;
    float bh = 1.2f * bar;
    float bw = 1.15f * bh;
    // This puts the row's top 1.45 bars above the bottom of the screen: for a height of 720 and a
    // bar of 40, y is 662 and the buttons end at 710.
    float y = H() - 1.6f * bar + 0.15f * bar;
    float right = px + pw - 0.25f * bar;
    // Each step to the left adds one button width and a gap of 0.1 bar. With the bar of 40, bw is
    // 55.2, so Right(0) starts at 914.8 and Right(1) at 855.6.
    Rect Right(int i) const { return Rect{right - bw * (i + 1) - 0.1f * bar * i, y, bw, bh}; }
    std::vector<std::string> Texts() const { return test::TextsBetween(y, y + bh); }
};

// The button with this caption stands at Right(i) and is live or not.
void ExpectButtonAt(const char* caption, int i, bool live) {
    const BottomRow row;
    const DrawItem* b = test::ButtonOf(caption);
    // A failed ASSERT in a helper leaves only the helper. It keeps the null button from being read
    // below, but the calling test goes on.
    ASSERT_NE(b, nullptr) << caption;
    // Half a pixel of tolerance covers float rounding. Only the horizontal place and the width are
    // compared, not y.
    EXPECT_NEAR(b->rect.x, row.Right(i).x, 0.5f) << caption;
    EXPECT_NEAR(b->rect.width, row.bw, 0.5f) << caption;
    EXPECT_EQ(b->enabled, live) << caption;
}

// The close button has no caption to search for, so it is tapped by its place, the rightmost in
// the row.
void TapClose() {
    test::TapGui(BottomRow().Right(0).center());
}

// Gives the first match, or -1. The condition is a plain function pointer, so the lambdas passed
// in can't capture and must ask WorldData for the player themselves.
int IndexOfCity(const WorldSave& s, bool (*want)(const CityData&)) {
    for (int i = 0; i < static_cast<int>(s.cities.size()); ++i) {
        if (want(s.cities[static_cast<std::size_t>(i)])) return i;
    }
    return -1;
}

// ---- Nothing selected ----

TEST(WorldMapBottom, NothingSelectedOffersFourWaysAndTheRallyPanelRidesAbove) {
    MapRig m;
    m.rig->Step(2);
    const float bar = Ui::Bar();
    const float bh = 1.2f * bar;
    // The same band that BottomRow computes, but this row's buttons are not laid out like
    // Right(i), so only the order of their captions is checked.
    EXPECT_EQ(test::TextsBetween(H() - 1.45f * bar, H() - 1.45f * bar + bh),
              (std::vector<std::string>{"City", "Home", "Catch", "Train"}));
    Rect mark;
    EXPECT_TRUE(Ui::TryGetMark("btn_city", mark));
    EXPECT_TRUE(Ui::TryGetMark("btn_train", mark));

    const CityData* me = WorldData::Player();
    // The camera starts away from home, so that Home has something to change; Catch then has to
    // bring it back.
    m.map->camPos = m.map->CatchPos(me->clan);
    ASSERT_TRUE(test::Click("Home"));
    m.rig->Step(1);
    EXPECT_EQ(m.map->camPos, m.map->CityPos(*me));
    ASSERT_TRUE(test::Click("Catch"));
    m.rig->Step(1);
    EXPECT_EQ(m.map->camPos, m.map->CatchPos(me->clan));
    ASSERT_TRUE(test::Click("Train"));
    m.rig->Step(2);
    EXPECT_EQ(m.map->sel, WorldMap::Sel::Train);
    TapClose();
    m.rig->Step(2);
    EXPECT_EQ(m.map->sel, WorldMap::Sel::None);

    // A clanmate's gathering rally: its panel and the four buttons both show.
    Time::SetTimeScale(0.0f);  // the rally stays as made
    // Made by hand instead of through PlanRally, with playerLeads left at its default, so this is
    // a rally the player may join but not lead.
    m.map->ours = std::make_unique<WorldMap::Rally>();
    m.map->ours->friendly = true;
    m.map->ours->leaderName = "Ada";
    m.map->ours->targetClan = me->clan == 0 ? 1 : 0;
    m.map->ours->attackerClan = me->clan;
    m.map->ours->gatherLeft = 45.0f;
    m.rig->Step(2);
    EXPECT_NE(test::FindLabel("Led by Ada"), nullptr);
    EXPECT_NE(test::FindLabel("Send all"), nullptr);
    EXPECT_NE(test::FindLabel("Train"), nullptr);
    EXPECT_EQ(test::FindLabel("Launch!"), nullptr) << "only the leader launches";
    EXPECT_EQ(test::FindLabel("Cancel"), nullptr);
}

// ---- Another city ----

struct CityCase {
    // The test branches on this name to pick and prepare the target, so it is more than a label: a
    // name without a branch is treated as a plain rival.
    const char* name;
    const char* caption;  // "" = the shield clock "1h 02m"
    bool live;
};
void PrintTo(const CityCase& c, std::ostream* os) { *os << c.name; }
class WorldMapCityPanel : public ::testing::TestWithParam<CityCase> {};

TEST_P(WorldMapCityPanel, TheActionButtonSaysWhyAnAttackCannotGo) {
    const CityCase c = GetParam();
    MapRig m;
    WorldSave& s = *WorldData::S;
    CityData* me = WorldData::Player();
    const std::string name = c.name;
    int target = -1;
    if (name == "uncharted") {
        target = IndexOfCity(s, [](const CityData& t) { return !t.isPlayer && !Regions::Unlocked(Regions::Of(t)); });
    } else if (name == "ally") {
        target = IndexOfCity(s, [](const CityData& t) {
            return !t.isPlayer && t.clan == WorldData::Player()->clan && Regions::Unlocked(Regions::Of(t));
        });
    } else {
        // The shielded, new captain and rival cases all take the same first rival city in an
        // unlocked region and differ only in what is set on it below.
        target = IndexOfCity(s, [](const CityData& t) {
            return !t.isPlayer && t.clan != WorldData::Player()->clan && Regions::Unlocked(Regions::Of(t));
        });
    }
    ASSERT_GE(target, 0) << "no such city in the generated world";
    CityData& t = s.cities[static_cast<std::size_t>(target)];
    const double now = WorldData::Now();
    // Both protections are cleared first, so that a generated city can't bring one that hides the
    // state under test.
    t.shieldUntil = 0.0;
    t.newUntil = 0.0;
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The spare seconds keep the clock at "1h
    // 02m" while the frames below run.
    if (name == "shielded") t.shieldUntil = now + 3725.0;
    if (name == "new_captain") {
        // A full day from now; once a little time has passed the label has dropped below 24 hours
        // and reads "23h 59m".
        t.newUntil = now + 86400.0;
        // The protection counts only against a much stronger player, so the target gets the lowest
        // Fortress and no towers, while the player gets level 3 and a level 3 tower in each slot.
        t.hq = 1;
        std::fill(t.slotType.begin(), t.slotType.end(), -1);
        me->hq = 3;
        // The comma joins both assignments into the single statement of the loop body.
        for (std::size_t i = 0; i < me->slotType.size(); ++i) me->slotType[i] = 0, me->slotLevel[i] = 3;
        ASSERT_TRUE(WorldData::TooStrongFor(*me, t));
    }
    // The selection is written directly instead of tapping the map, so the test doesn't depend on
    // where the city is drawn.
    m.map->selCity = target;
    m.map->sel = WorldMap::Sel::City;
    m.rig->Step(2);
    const std::string caption = *c.caption ? c.caption : "1h 02m";
    // Place 1 is just left of the close button, which holds place 0.
    ExpectButtonAt(caption.c_str(), 1, c.live);
    const std::vector<std::string> texts = BottomRow().Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), caption) << "the action is the last caption; the close button has none";
    if (name == "uncharted") {
        const RegionDef& r = Regions::Def(Regions::Of(t));
        EXPECT_NE(test::FindLabel(std::string(r.name) + " is uncharted. Reach Captain level " +
                                  std::to_string(r.captainLevel) + " to sail there."),
                  nullptr);
    }
    if (name == "new_captain") {
        EXPECT_NE(test::FindLabel("New captain \u00b7 protected from much stronger players for 23h 59m"), nullptr);
    }

    if (c.live) {
        ASSERT_TRUE(test::Click(caption));
        m.rig->Step(1);
        EXPECT_EQ(m.map->sel, WorldMap::Sel::None);
    } else {
        // The result is ignored on purpose, since the button is disabled; what counts is that the
        // city stays selected until the panel is closed.
        test::Click(caption);
        m.rig->Step(1);
        EXPECT_EQ(m.map->sel, WorldMap::Sel::City);
        TapClose();
        m.rig->Step(1);
        EXPECT_EQ(m.map->sel, WorldMap::Sel::None);
    }
}

INSTANTIATE_TEST_SUITE_P(Cities, WorldMapCityPanel,
                         ::testing::Values(CityCase{"uncharted", "Uncharted", false}, CityCase{"ally", "Ally", false},
                                           CityCase{"shielded", "", false}, CityCase{"new_captain", "New captain", false},
                                           CityCase{"rival", "Attack", true}),
                         [](const ::testing::TestParamInfo<CityCase>& info) { return std::string(info.param.name); });

// ---- Catches ----

TEST(WorldMapBottom, CatchesOfferLookRallyWaitOrBusy) {
    MapRig m;
    WorldSave& s = *WorldData::S;
    const CityData* me = WorldData::Player();
    int rival = -1;
    for (int k = 0; k < static_cast<int>(s.clans.size()); ++k) {
        // The loop runs to its end, but the test on rival keeps the first clan that isn't the
        // player's.
        if (k != me->clan && rival < 0) rival = k;
    }
    ASSERT_GE(rival, 0);
    ClanData& c = s.clans[static_cast<std::size_t>(rival)];
    c.recoverUntil = 0.0;
    c.catchMax = 40.0f;
    // A fraction on purpose: 37.2 must show as 38 of 40, so the hit points are rounded up and not
    // to the nearest.
    c.catchHp = 37.2f;
    // Selects a clan's Catch and runs two frames, so that the checks that follow read a panel
    // drawn for it.
    const auto select = [&](int clan) {
        m.map->selClan = clan;
        m.map->sel = WorldMap::Sel::Catch;
        m.rig->Step(2);
    };

    select(me->clan);
    ExpectButtonAt("Look", 1, true);
    EXPECT_NE(test::FindLabel("Our Catch"), nullptr);

    select(rival);
    ExpectButtonAt("Rally", 1, true);
    EXPECT_NE(test::FindLabel(test::PossessiveOfGeneratedClan(c.name) + " Catch"), nullptr);
    EXPECT_NE(test::FindLabel("Guardian 38/40"), nullptr);
    // The rewards below are written out as fixed numbers, which hold only while no bonus
    // multiplies them.
    ASSERT_EQ(Bonuses::CatchRewardMultiplier(), 1.0f);
    EXPECT_NE(test::FindLabel("3,000"), nullptr);
    EXPECT_NE(test::FindLabel("40"), nullptr);

    // 125 seconds are the 2:05 of the label.
    c.recoverUntil = WorldData::Now() + 125.0;
    select(rival);
    ExpectButtonAt("Wait", 1, false);
    EXPECT_NE(test::FindLabel("Plundered \u00b7 back in 2:05"), nullptr);

    // The recovery is ended again, so that the rally is the only thing left that can keep the
    // button from being live.
    c.recoverUntil = 0.0;
    Time::SetTimeScale(0.0f);  // the rally stays as made
    m.map->ours = std::make_unique<WorldMap::Rally>();
    m.map->ours->targetClan = rival;
    m.map->ours->gatherLeft = 1.0e6f;
    select(rival);
    ExpectButtonAt("Busy", 1, false);
}

// ---- The player's slots and Fortress ----

TEST(WorldMapBottom, SlotsBuildUpgradeToThreeAndSell) {
    MapRig m;
    WorldSave& s = *WorldData::S;
    CityData* me = WorldData::Player();
    s.gold = 1000000;
    int empty = -1, built = -1;
    for (int i = 0; i < 8; ++i) {
        // Keeps the first empty slot; later ones are skipped once empty is set.
        if (me->slotType[static_cast<std::size_t>(i)] < 0 && empty < 0) empty = i;
    }
    ASSERT_GE(empty, 0);
    m.map->selSlot = empty;
    m.map->sel = WorldMap::Sel::MySlot;
    m.rig->Step(2);
    const std::vector<TowerDef> towers = Bonuses::CityTowers();
    Rect bar;
    ASSERT_TRUE(Ui::TryGetMark("build_bar", bar));
    for (const TowerDef& d : towers) EXPECT_NE(test::FindLabel(fmt::N0(WorldData::BuildCost(d))), nullptr) << d.name;
    // The first tower of the bar goes to the slot.
    ASSERT_TRUE(test::Click(fmt::N0(WorldData::BuildCost(towers.front()))));
    m.rig->Step(2);
    EXPECT_EQ(me->slotType[static_cast<std::size_t>(empty)], static_cast<int>(towers.front().type));
    built = empty;

    // The level is set directly to the highest, so the test reaches the state with no further
    // upgrade without paying for the steps between.
    me->slotLevel[static_cast<std::size_t>(built)] = 3;
    m.map->selSlot = built;
    m.map->sel = WorldMap::Sel::MySlot;
    m.rig->Step(2);
    ExpectButtonAt("Max", 2, false);
    const TowerDef d = Defs::Tower(towers.front().type);
    EXPECT_NE(test::FindLabel(std::string(d.name) + "  Lv 3/3"), nullptr);
    const std::string sell = "+" + std::to_string(WorldData::SlotSellValue(d, 3));
    ExpectButtonAt(sell.c_str(), 1, true);
    // Read after the tower was paid for, so the difference below is the sale alone.
    const int gold = s.gold;
    ASSERT_TRUE(test::Click(sell));
    m.rig->Step(2);
    EXPECT_EQ(me->slotType[static_cast<std::size_t>(built)], -1);
    EXPECT_EQ(s.gold, gold + WorldData::SlotSellValue(d, 3));
}

// "{0:0.#}" by tenths rounded half away from zero, trailing ".0" dropped.
std::string Tenths(float v) {
    // The value is turned into whole tenths, so no decimal point from the locale can slip into the
    // expected text: 12.34 gives 123 and "12.3", 12.0 gives 120 and "12". It is meant for values
    // of zero or more.
    const long long t = std::llround(static_cast<double>(v) * 10.0);
    return std::to_string(t / 10) + (t % 10 ? "." + std::to_string(t % 10) : "");
}

// Swaps the two separators and groups digits by three, so a number printed through this locale
// would read 1.234.567 and 0,5.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(WorldMapBottom, TheFortressLineReadsTheSameUnderACommaLocale) {
    // A default-constructed locale is a copy of the current global one, which makes it possible to
    // put that back at the end.
    const std::locale saved;
    // The locale takes ownership of the facet and deletes it with its last copy, so there is no
    // delete here.
    std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // A locale built from a custom facet has no name, so making it global doesn't change the C
    // library's setting, which is set separately here. Systems differ in which names they know;
    // the first one accepted is used, and if none is, the C++ locale still applies.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) break;
    }
    int decimals = 0;
    for (int hq = 1; hq <= 3; ++hq) {
        // A new rig for each Fortress level, so nothing carries over from the level before.
        MapRig m;
        CityData* me = WorldData::Player();
        me->hq = hq;
        me->newUntil = 0.0;
        WorldData::S->gold = 1234567;
        m.map->sel = WorldMap::Sel::MyFortress;
        m.rig->Step(2);
        const std::string income = Tenths(WorldData::Income());
        // Counts the levels whose income shows a decimal point; if all were whole numbers, the
        // labels would match under any locale and prove nothing.
        decimals += income.find('.') != std::string::npos;
        EXPECT_NE(test::FindLabel("+" + income + " gold/s \u00b7 shoots every ship"), nullptr) << income;
        EXPECT_NE(test::FindLabel("Fortress  Lv " + std::to_string(hq) + "/3  \u00b7  Power " + fmt::N0(me->Power())),
                  nullptr);
        EXPECT_NE(test::FindLabel("1,234,567"), nullptr);
        // Levels 1 and 2 show the price of the next level; level 3 is the last and shows a
        // disabled "Max".
        if (hq < 3) {
            ExpectButtonAt(fmt::N0(WorldData::HqUpgradeCost(hq)).c_str(), 2, true);
        } else {
            ExpectButtonAt("Max", 2, false);
        }
        ExpectButtonAt("Vacation", 3, true);
        ExpectButtonAt("City", 1, true);
    }
    // The loop itself uses no ASSERT, so a failed check still reaches these two lines and later
    // tests don't inherit the comma locale.
    std::locale::global(saved);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_GT(decimals, 0) << "no income with tenths: the decimal point went untested";
}

// ---- Places and resets ----

int FirstPlace(const WorldSave& s, NpcKind kind) {
    for (int i = 0; i < static_cast<int>(s.npcs.size()); ++i) {
        const NpcData& n = s.npcs[static_cast<std::size_t>(i)];
        // Places in locked regions are skipped, since the tests need one the player can act on.
        if (n.kind == kind && Regions::Unlocked(Regions::Of(n))) return i;
    }
    return -1;
}

// Walks through the ways to pay in their order of preference, putting the island back to rest
// before each and checking that only the expected one is used up.
TEST(WorldMapPlaces, AResetIsFreeFirstThenOwnedThenBoughtWithPearls) {
    MapRig m;
    WorldSave& s = *WorldData::S;
    const int island = FirstPlace(s, NpcKind::TreasureIsland);
    ASSERT_GE(island, 0);
    NpcData& n = s.npcs[static_cast<std::size_t>(island)];
    // A reset makes the island ready again, so this puts it back to sleep for an hour and selects
    // it anew before the next way to pay is checked.
    const auto rest = [&] {
        n.exploring = false;
        n.readyAt = WorldData::Now() + 3600.0;
        m.map->selNpc = island;
        m.map->sel = WorldMap::Sel::Npc;
        m.rig->Step(2);
    };
    const auto minor = static_cast<std::size_t>(Spell::ResetMinor);
    s.spells[minor] = 2;
    // Spends whatever the wallet holds, so that the Pearls added below are the whole balance.
    PlayerWallet::SpendPearls(PlayerWallet::Pearls());

    // A free Minor Tide today.
    s.freeMinorDay = Shop::Day() - 1;
    rest();
    ExpectButtonAt("Free reset", 1, true);
    ASSERT_TRUE(test::Click("Free reset"));
    m.rig->Step(2);
    EXPECT_FALSE(n.Away());
    EXPECT_EQ(s.freeMinorDay, Shop::Day());
    // The two owned tides must survive, because the free one goes first.
    EXPECT_EQ(s.spells[minor], 2);

    // The free Greater Tide of the week comes next.
    s.freeGreaterWeek = Shop::Week() - 1;
    rest();
    ExpectButtonAt("Free reset", 1, true);
    // The week's free tide is marked as used without clicking, so the next rest falls through to
    // the owned ones.
    s.freeGreaterWeek = Shop::Week();

    // Then one of the two owned.
    rest();
    ExpectButtonAt("Reset (2)", 1, true);
    ASSERT_TRUE(test::Click("Reset (2)"));
    m.rig->Step(2);
    EXPECT_FALSE(n.Away());
    EXPECT_EQ(s.spells[minor], 1);

    // None owned: the Minor Tide's 30 Pearls.
    s.spells[minor] = 0;
    // One Pearl short of the price: the button must show the cost but stay disabled.
    PlayerWallet::AddPearls(29);
    rest();
    ExpectButtonAt("Reset 30", 1, false);
    PlayerWallet::AddPearls(1);
    // Nothing was reset in between, so the island is still at rest and a new frame is enough to
    // see the 30th Pearl.
    m.rig->Step(2);
    ExpectButtonAt("Reset 30", 1, true);
    ASSERT_TRUE(test::Click("Reset 30"));
    m.rig->Step(2);
    EXPECT_FALSE(n.Away());
    EXPECT_EQ(PlayerWallet::Pearls(), 0);
}

TEST(WorldMapPlaces, AReadyIslandSendsTenShipsOnlyWithTenAtHome) {
    MapRig m;
    WorldSave& s = *WorldData::S;
    const int island = FirstPlace(s, NpcKind::TreasureIsland);
    ASSERT_GE(island, 0);
    NpcData& n = s.npcs[static_cast<std::size_t>(island)];
    n.exploring = false;
    n.readyAt = 0.0;
    // 4 + 3 + 2 are nine ships, one too few; the 4 + 3 + 3 below reach ten. The types are counted
    // together.
    s.army = {4, 3, 2};
    m.map->selNpc = island;
    m.map->sel = WorldMap::Sel::Npc;
    m.rig->Step(2);
    EXPECT_NE(test::FindLabel("Send 10 ships for 2:00 \u00b7 they all come back"), nullptr);
    ExpectButtonAt("10 ships", 1, false);
    s.army = {4, 3, 3};
    m.rig->Step(2);
    ExpectButtonAt("10 ships", 1, true);
    ASSERT_TRUE(test::Click("10 ships"));
    m.rig->Step(2);
    EXPECT_TRUE(n.exploring);
    EXPECT_NE(test::FindLabel("Exploring..."), nullptr);
    EXPECT_EQ(test::FindLabel("10 ships"), nullptr);
}

TEST(WorldMapPlaces, ATrophyMonsterShowsTrophiesMaxedAtTen) {
    MapRig m;
    WorldSave& s = *WorldData::S;
    int monster = -1;
    for (int i = 0; i < static_cast<int>(s.npcs.size()); ++i) {
        const NpcData& n = s.npcs[static_cast<std::size_t>(i)];
        // Without a break the last match is kept; any unlocked Leviathan that gives trophies will
        // do.
        if (n.kind == NpcKind::Leviathan && Regions::MonsterOf(n).trophy && Regions::Unlocked(Regions::Of(n))) monster = i;
    }
    ASSERT_GE(monster, 0);
    NpcData& n = s.npcs[static_cast<std::size_t>(monster)];
    n.readyAt = 0.0;
    m.map->selNpc = monster;
    m.map->sel = WorldMap::Sel::Npc;
    // Nine is the last count at which another trophy is still offered; at ten the label changes to
    // maxed.
    s.trophies = 9;
    m.rig->Step(2);
    EXPECT_NE(test::FindLabel("+5% gold"), nullptr);
    ExpectButtonAt("Rally", 1, true);
    s.trophies = 10;
    m.rig->Step(2);
    EXPECT_NE(test::FindLabel("trophies maxed"), nullptr);
    Time::SetTimeScale(0.0f);  // the rally stays as made
    // The rally has no target set: that the clan has one at all is enough to make the button busy.
    m.map->ours = std::make_unique<WorldMap::Rally>();
    m.map->ours->gatherLeft = 1.0e6f;
    m.rig->Step(2);
    ExpectButtonAt("Busy", 1, false);
}

// ---- The player's clan's rally ----

struct RallyRig {
    // The members below are constructed before this body runs, so the rig's world is there to read
    // and target starts at -1.
    RallyRig() {
        WorldSave& s = *WorldData::S;
        const CityData* me = WorldData::Player();
        for (int k = 0; k < static_cast<int>(s.clans.size()); ++k) {
            // Takes the first other clan whose Catch isn't recovering, as a plundered one offers
            // no rally.
            if (k != me->clan && target < 0 && !s.clans[static_cast<std::size_t>(k)].Recovering()) target = k;
        }
        // One type is left at zero, so the panel has both live and dead send buttons and "Send
        // all" meets a type with nothing to send.
        s.army = {10, 0, 5};
        m.map->PlanRally(target);
        // Clanmates' donations would change the pool between frames.
        Time::SetTimeScale(0.0f);
        m.map->sel = WorldMap::Sel::None;
        m.rig->Step(2);
    }
    MapRig m;
    int target = -1;
};

TEST(WorldMapRallyPanel, TheLeaderGetsSixButtonsAndLaunchWaitsForAShip) {
    RallyRig r;
    ASSERT_TRUE(r.m.map->ours && r.m.map->ours->playerLeads);
    EXPECT_NE(test::FindLabel("You lead"), nullptr);
    // The number in brackets is how many ships of that type are at home, in the order of the army
    // set by the rig.
    for (const char* caption : {"+10  (10)", "+10  (0)", "+10  (5)", "Send all", "Launch!", "Cancel"}) {
        EXPECT_NE(test::ButtonOf(caption), nullptr) << caption;
    }
    EXPECT_FALSE(test::Live("+10  (0)"));
    // The pool may or may not hold ships at this point, so the button is compared with the pool's
    // total and not with a fixed answer.
    EXPECT_EQ(test::Live("Launch!"), r.m.map->ours->Total() > 0);
}

TEST(WorldMapRallyPanel, SendAllSendsEveryShipAtHomeWithoutARefusal) {
    RallyRig r;
    ASSERT_TRUE(r.m.map->ours);
    // Kept as a starting point because the pool may already hold ships that aren't the player's;
    // only the increase is checked.
    const std::array<int, 3> before = r.m.map->ours->pool;
    // Cleared so that a message from planning the rally can't be taken for one caused by the
    // click.
    r.m.map->message.clear();
    ASSERT_TRUE(test::Click("Send all"));
    r.m.rig->Step(2);
    ASSERT_TRUE(r.m.map->ours);
    EXPECT_EQ(r.m.map->ours->pool[0], before[0] + 10);
    EXPECT_EQ(r.m.map->ours->pool[1], before[1]);
    EXPECT_EQ(r.m.map->ours->pool[2], before[2] + 5);
    EXPECT_EQ(WorldData::S->army, (std::vector<int>{0, 0, 0}));
    // The type with no ships must be passed over silently instead of reporting that there are
    // none.
    EXPECT_EQ(r.m.map->message.find("You have no"), std::string::npos) << r.m.map->message;
    EXPECT_FALSE(test::Live("Send all"));
    EXPECT_TRUE(test::Live("Launch!"));
}

TEST(WorldMapRallyPanel, CancellingInsideItsOwnPanelBringsTheShipsHome) {
    RallyRig r;
    // Ten ships join the pool first, so that cancelling has something to bring back.
    ASSERT_TRUE(test::Click("+10  (10)"));
    r.m.rig->Step(2);
    ASSERT_EQ(WorldData::S->army[0], 0);
    ASSERT_TRUE(test::Click("Cancel"));
    r.m.rig->Step(2);
    // The click destroys the rally whose panel holds the button, so the panel must cope with it
    // being gone from then on.
    EXPECT_FALSE(r.m.map->ours);
    EXPECT_EQ(WorldData::S->army, (std::vector<int>{10, 0, 5}));
    EXPECT_EQ(r.m.map->message, "Rally cancelled. Your ships are back home.");
    EXPECT_EQ(test::FindLabel("Send all"), nullptr);
    EXPECT_NE(test::FindLabel("Train"), nullptr);
}

// ---- Training ----

TEST(WorldMapBottom, TrainingOffersFiveAndTwentyFiveOfEachTypeAtTheirPrice) {
    MapRig m;
    WorldSave& s = *WorldData::S;
    m.map->sel = WorldMap::Sel::Train;
    const int boat = Bonuses::TrainCost(UnitType::Boat);
    // Exactly the price of five Boats, which makes "+5" affordable to the last coin and leaves
    // "+25" out of reach.
    s.gold = 5 * boat;
    s.army = {7, 0, 0};
    m.rig->Step(2);
    int fives = 0, twentyFives = 0;
    for (const DrawItem& item : DrawList::Last().items) {
        // Only the box items of buttons are counted, so other drawn items can't add to the totals;
        // three of each means one per ship type.
        if (item.element != GuiElement::Button || item.kind != DrawKind::Box) continue;
        const std::string t = StripRichText(item.text);
        if (t == "+5\n\n") ++fives;
        if (t == "+25\n\n") ++twentyFives;
    }
    EXPECT_EQ(fives, 3);
    EXPECT_EQ(twentyFives, 3);
    EXPECT_NE(test::FindLabel(fmt::N0(5 * boat)), nullptr);
    EXPECT_NE(test::FindLabel(fmt::N0(25 * boat)), nullptr);
    EXPECT_NE(test::FindLabel("7"), nullptr);
    // Gold was set from the Boat's price, so the check relies on the first match being the Boat's
    // button.
    const DrawItem* five = test::FindButton("+5\n\n");
    ASSERT_NE(five, nullptr);
    EXPECT_TRUE(five->enabled) << "exactly the price in gold";
    const DrawItem* twentyFive = test::FindButton("+25\n\n");
    ASSERT_NE(twentyFive, nullptr);
    EXPECT_FALSE(twentyFive->enabled);
}

// ---- Pirate banners ----

TEST(WorldMapBanners, ThePirateRaidShowsItsCountdownThenItsShips) {
    MapRig m;
    Time::SetTimeScale(0.0f);  // the raid stays as made
    m.map->pirates = std::make_unique<WorldMap::Rally>();
    // A long timer keeps the ships queued below from setting out and changing the counts.
    m.map->pirates->spawnTimer = 1.0e6f;
    m.map->pirates->pirates = true;
    m.map->pirates->gatherLeft = 30.0f;
    m.rig->Step(2);
    EXPECT_NE(test::FindLabel("Pirates attack in 0:30!"), nullptr);
    m.map->pirates->launched = true;
    // Ships left are those still queued plus those alive: 2 + 1 gives the 3 in the banner, with
    // the 2 sunk counted apart.
    m.map->pirates->queue = {{UnitType::Boat, false}, {UnitType::Boat, false}};
    m.map->pirates->alive = 1;
    m.map->pirates->sunk = 2;
    m.rig->Step(2);
    EXPECT_NE(test::FindLabel("Pirates raiding your city!  3 left, 2 sunk"), nullptr);
    m.map->pirates.reset();
    m.rig->Step(2);
    EXPECT_EQ(test::FindLabel("Pirates in your harbor!"), nullptr) << "no harbour defence is fighting";
}

}  // namespace
}  // namespace qv
