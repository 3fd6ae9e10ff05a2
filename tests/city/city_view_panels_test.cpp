// The city view's panels: the building panel's effect lines and prices per
// level, the buttons that wait for their building, the Fortress and slot
// panels, the research cards and the ship cards. Expected prices and effects
// are the worked values and tables of the rules (Trading Dock steps, ship
// prices), not read back from the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <locale>
#include <string>

#include "app/ui.h"
#include "city_view_rig.h"
#include "platform/render_backend.h"
#include "platform/sprite_renderer.h"
#include "platform/draw_list.h"
#include "platform/time.h"
#include "world/bonuses.h"
#include "world/progress.h"

namespace qv::test {
namespace {

using Sel = CityView::Sel;
// Slot type of the Cannon. It is a valid index, unlike -1, which stands for an empty slot.
constexpr int kCannon = 0;

const DrawItem* Label(std::string_view text) { return FindLabel(text); }
// A button's caption is drawn at alpha 0.45 while the button is disabled.
bool CaptionEnabled(std::string_view text) {
    // The limit of 0.9 separates a full caption from one at 0.45. A missing text also gives false,
    // so a test that must tell "disabled" from "absent" checks first that the label exists.
    const DrawItem* item = Label(text);
    return item && item->color.a > 0.9f;
}

// --- The building panel per level.

struct BuildingCase {
    // Becomes the test's name suffix through the lambda at the instantiation, so it may hold
    // nothing but letters and digits (gtest rejects spaces and dashes).
    const char* name;
    BuildingType type;
    int level;
    const char* title;
    // The whole effect line as one string, colour tags included, because labels are looked up by
    // their full text.
    const char* line;
    const char* gold;  // the price button's texts; nullptr: "Max"
    // Set exactly when gold is set. Pearl prices are written without a thousands comma, as in
    // "1256", while gold has one.
    const char* pearls;
};

class CityBuildingPanel : public ::testing::TestWithParam<BuildingCase> {};

// The level is written straight into the data and the building selected through the debug entry,
// so a case depends on neither money nor earlier upgrades.
TEST_P(CityBuildingPanel, ShowsTheEffectNowAndNextWithThePrice) {
    const BuildingCase c = GetParam();
    CityViewRig rig;
    rig.SetBuilding(c.type, c.level);
    rig.view->DebugSelect(c.type);
    rig.Step(2);
    EXPECT_NE(Label(c.title), nullptr) << c.title;
    EXPECT_NE(Label(c.line), nullptr) << c.line;
    if (c.gold) {
        EXPECT_NE(Label(c.gold), nullptr) << c.gold;
        EXPECT_NE(Label(c.pearls), nullptr) << c.pearls;
        EXPECT_EQ(Label("Max"), nullptr);
        // The price line stays on its own button, Right(n - 1) of the bottom
        // panel's geometry, and never runs under its neighbour.
        const float bar = Ui::Bar(), W = static_cast<float>(Screen::Width());
        // Worked for a 1280 pixel wide screen and a bar of 65.45: pw = min(1228.8, 981.8) = 981.8,
        // bh = 78.5, bw = 90.3 and rx = 1114.5. With n = 2 the price button then starts at about x
        // = 927.
        const float pw = std::min(0.96f * W, 15.0f * bar), ph = 1.5f * bar;
        const float bh = ph - 0.3f * bar, bw = 1.15f * bh, gap = 0.1f * bar;
        const float rx = (W - pw) / 2.0f + pw - 0.25f * bar;
        // Shipyard and Admiralty carry one more button ("Ships" or "Research"), which makes the
        // price button the third from the right instead of the second.
        const int n = c.type == BuildingType::Shipyard || c.type == BuildingType::Admiralty ? 3 : 2;
        const float left = rx - bw * static_cast<float>(n) - gap * static_cast<float>(n - 1);
        for (const char* text : {c.gold, c.pearls}) {
            const DrawItem* item = Label(text);
            // A missing label was already reported by the expectations above; skipping it here
            // avoids a null dereference.
            if (!item) continue;
            // One pixel of slack on either side absorbs rounding in the text layout.
            EXPECT_GE(item->quad[0].x, left - 1.0f) << text;
            EXPECT_LE(item->quad[1].x, left + bw + 1.0f) << text;
        }
    } else {
        // Presence is asserted first because CaptionEnabled would also be false for a text that
        // was never drawn.
        ASSERT_NE(Label("Max"), nullptr);
        EXPECT_FALSE(CaptionEnabled("Max"));
    }
}

// The cases cover level 0, the middle, the last step and the top. A price grows with the current
// level: the Dock at level 4 costs 300 x 2.8^4 = 18439.68 gold, shown as 18,440, and 5 x 5^2.4 =
// 237.96 Pearls, shown as 238.
INSTANTIATE_TEST_SUITE_P(
    Levels, CityBuildingPanel,
    ::testing::Values(
        BuildingCase{"DockNotBuilt", BuildingType::Dock, 0, "Trading Dock  Lv 0/10",
                     "not built yet  \xE2\x86\x92  <color=#9ff7c8>+12% gold</color>", "300", "5"},
        BuildingCase{"DockLevel4", BuildingType::Dock, 4, "Trading Dock  Lv 4/10",
                     "+48% gold  \xE2\x86\x92  <color=#9ff7c8>+60% gold</color>", "18,440", "238"},
        BuildingCase{"DockLevel9", BuildingType::Dock, 9, "Trading Dock  Lv 9/10",
                     "+108% gold  \xE2\x86\x92  <color=#9ff7c8>+120% gold</color>", "3,173,536", "1256"},
        BuildingCase{"DockTop", BuildingType::Dock, 10, "Trading Dock  Lv 10/10", "+120% gold", nullptr, nullptr},
        BuildingCase{"AdmiraltyNotBuilt", BuildingType::Admiralty, 0, "Admiralty  Lv 0/10",
                     "not built yet  \xE2\x86\x92  <color=#9ff7c8>research level 1</color>", "600", "20"},
        // 400 x 2.8^5 = 68841.47; 10 x 6^2.4 = 737.2
        BuildingCase{"SeaWallLevel5", BuildingType::SeaWall, 5, "Sea Wall  Lv 5/10",
                     "+60% Fortress damage, +30% slowing  \xE2\x86\x92  <color=#9ff7c8>+72% Fortress damage, +36% slowing</color>",
                     "68,841", "737"},
        BuildingCase{"TreasuryTop", BuildingType::Treasury, 10, "Treasury  Lv 10/10", "+150% vault size, +50% treasure",
                     nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Pictures for the icons these tests look at; every other one stays missing.
class CityPanelArt : public ::testing::Test {
protected:
    static std::string Folder() {
        const auto dir = std::filesystem::path(::testing::TempDir()) / "qv_city_icons";
        std::filesystem::create_directories(dir);
        for (const char* name : {"icon_city", "icon_upgrade", "icon_map", "icon_reload"}) {
            // 4 x 4 pixels of four channels make the 64 bytes; the buffer has to match the size
            // given.
            CapturedImage image{.width = 4, .height = 4, .rgba = std::vector<std::uint8_t>(64, 200)};
            std::string error;
            EXPECT_TRUE(WritePng(image, (dir / (std::string(name) + ".png")).string(), &error)) << error;
        }
        // The bare folder name goes back, not the path, because that is the form in which the rig
        // is given its art folder.
        return "qv_city_icons";
    }
    // Alphas at which the picture was drawn in the last frame.
    static std::vector<float> Drawn(std::string_view picture) {
        std::vector<float> alphas;
        const auto texture = Ui::Tex(picture);
        // Items are matched by texture, so the result's size tells how often the picture was
        // drawn. The null check keeps a picture that failed to load from matching items without a
        // texture.
        for (const DrawItem& item : DrawList::Last().items)
            if (item.kind == DrawKind::Texture && texture && item.texture == texture) alphas.push_back(item.color.a);
        return alphas;
    }
};

// The button's icon depends on whether the building stands: icon_city at level 0, icon_upgrade
// from level 1. One purchase is followed through gold, Pearls, statistics, art and labels.
TEST_F(CityPanelArt, ABuildingNotBuiltOffersABuildAndABuiltOneAnUpgrade) {
    CityViewRig rig({}, Folder());
    rig.view->DebugSelect(BuildingType::Beacon);
    rig.Step(2);
    EXPECT_EQ(Drawn("icon_city").size(), 1u);
    EXPECT_TRUE(Drawn("icon_upgrade").empty());
    ASSERT_TRUE(rig.ClickText("350"));
    EXPECT_EQ(Bonuses::Level(BuildingType::Beacon), 1);
    EXPECT_EQ(WorldData::S->gold, 5000 - 350);
    EXPECT_EQ(PlayerWallet::Pearls(), 500 - 10);
    // The first build counts in the same statistic as later upgrades.
    EXPECT_EQ(WorldData::S->stats[static_cast<std::size_t>(Stat::BuildingUps)], 1);
    EXPECT_FLOAT_EQ(rig.view->buildingArt[3]->color.a, 1.0f);  // no longer faded
    EXPECT_NE(Label("Beacon  Lv 1/10"), nullptr);
    EXPECT_NE(Label("Beacon  <b>Lv 1</b>"), nullptr);  // its name tag
    EXPECT_TRUE(Drawn("icon_city").empty());
    EXPECT_EQ(Drawn("icon_upgrade").size(), 1u);
}

TEST_F(CityPanelArt, ResearchCardsShowDoneLockedAndPrices) {
    CityViewRig rig({}, Folder());
    rig.SetBuilding(BuildingType::Admiralty, 2);
    // Whirlpool is marked done in the data without being bought, so the Research statistic stays
    // at 0 and the purchase below brings it to 1.
    WorldData::S->research[static_cast<std::size_t>(ResearchType::Whirlpool)] = 1;
    rig.view->DebugResearch(true);
    rig.Step(2);
    // 0.22 x bar (65.45) = 14.4
    EXPECT_NE(Label("Research   <size=14>Admiralty Lv 2</size>"), nullptr);
    ASSERT_NE(Label("<b>Done</b>"), nullptr);
    const DrawItem* name = Label("Whirlpool");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->color, (Color{0.6f, 1.0f, 0.75f, 1.0f}));
    EXPECT_EQ(Label("Teleport Beacon")->color, Color::White());
    EXPECT_NE(Label("Admiralty Lv 3"), nullptr);  // Healing Spring, Sea Medics, Monster Hunters
    EXPECT_NE(Label("Admiralty Lv 4"), nullptr);  // Treasure Maps
    // Comparing the whole vector checks two things at once: the icon was drawn once, and at the
    // faded alpha of a locked card. The reload icon of an open card is drawn at full alpha.
    EXPECT_EQ(Drawn("icon_map"), (std::vector<float>{0.35f}));
    EXPECT_EQ(Drawn("icon_reload"), (std::vector<float>{1.0f}));
    EXPECT_NE(Label("1,200"), nullptr);  // Rapid Reload's price
    EXPECT_NE(Label("1,400"), nullptr);

    // A done card cannot be pressed; an open one researches.
    const int gold = WorldData::S->gold;
    // ClickText succeeds even on a card that does nothing, so the unchanged gold is the real
    // check.
    ASSERT_TRUE(rig.ClickText("Whirlpool"));
    EXPECT_EQ(WorldData::S->gold, gold);
    ASSERT_TRUE(rig.ClickText("Rapid Reload"));
    EXPECT_TRUE(Bonuses::Has(ResearchType::RapidReload));
    EXPECT_EQ(WorldData::S->gold, gold - 1200);
    EXPECT_EQ(PlayerWallet::Pearls(), 500 - 30);
    EXPECT_EQ(WorldData::S->stats[static_cast<std::size_t>(Stat::Research)], 1);
    // A locked card does nothing either.
    ASSERT_TRUE(rig.ClickText("Treasure Maps"));
    EXPECT_FALSE(Bonuses::Has(ResearchType::TreasureMaps));
    // The panel holds the screen until it is closed.
    EXPECT_TRUE(rig.view->researchOpen);
}

// --- Buttons that wait for their building.

struct WaitCase {
    const char* name;
    bool selectBuilding;   // else nothing selected
    // Read only when selectBuilding is true; the case without a selection carries a filler value
    // here.
    BuildingType select;
    BuildingType needs;
    const char* caption;
    // Pointer to the flag that the button should raise, which lets one test body serve both the
    // research and the ship panel.
    bool CityView::*opens;
};

class CityViewWaits : public ::testing::TestWithParam<WaitCase> {};

// The same caption is tapped twice, before and after the needed building exists. The first tap
// must leave the panel closed, the second must open it.
TEST_P(CityViewWaits, AButtonIsDisabledUntilItsBuildingStands) {
    const WaitCase c = GetParam();
    CityViewRig rig;
    if (c.selectBuilding) rig.view->DebugSelect(c.select);
    rig.Step(2);
    EXPECT_FALSE(CaptionEnabled(c.caption));
    ASSERT_TRUE(rig.ClickText(c.caption));
    EXPECT_FALSE(rig.view->*c.opens);

    // The building appears while the view is open and nothing is reselected, so the button has to
    // pick up the change from the data by itself.
    rig.SetBuilding(c.needs, 1);
    rig.Step(2);
    EXPECT_TRUE(CaptionEnabled(c.caption));
    ASSERT_TRUE(rig.ClickText(c.caption));
    EXPECT_TRUE(rig.view->*c.opens);
}

// "Research" is offered in two places, with nothing selected and in the Admiralty's own panel.
// Both wait for the Admiralty and raise the same flag.
INSTANTIATE_TEST_SUITE_P(
    Buttons, CityViewWaits,
    ::testing::Values(WaitCase{"ResearchWithNothingSelected", false, BuildingType::Dock, BuildingType::Admiralty, "Research",
                               &CityView::researchOpen},
                      WaitCase{"AdmiraltyResearch", true, BuildingType::Admiralty, BuildingType::Admiralty, "Research",
                               &CityView::researchOpen},
                      WaitCase{"ShipyardShips", true, BuildingType::Shipyard, BuildingType::Shipyard, "Ships",
                               &CityView::shipsOpen}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The ship cards.

struct ShipCase {
    const char* name;
    int shipyard;
    int boat;
    const char* button;  // the Boat card's button caption, or its gold price
    // In the rows below this is true exactly where a Pearl price is given; the other rows show a
    // reason or "Max" instead of a price.
    bool enabled;
    const char* pearls;  // with a price
};

class CityShipCards : public ::testing::TestWithParam<ShipCase> {};

TEST_P(CityShipCards, TheButtonFollowsLevelAndShipyard) {
    const ShipCase c = GetParam();
    CityViewRig rig;
    rig.SetBuilding(BuildingType::Shipyard, c.shipyard);
    // The two other ship types stay at level 0, which the pip counts below rely on.
    WorldData::S->shipLevels = {c.boat, 0, 0};
    // Enough for the dearest row at 23,888 gold, so a button can be disabled by level or Shipyard
    // but not by lack of gold.
    WorldData::S->gold = 100000;
    rig.view->DebugShips(true);
    rig.Step(2);
    const int cap = std::min(c.shipyard, 10);
    EXPECT_NE(Label("Ship upgrades   <size=14>Shipyard Lv " + std::to_string(c.shipyard) + " allows up to Lv " +
                    std::to_string(cap) + "</size>"),
              nullptr);
    EXPECT_NE(Label("Boats  Lv " + std::to_string(c.boat) + "/10"), nullptr);
    // Each Boat level adds 10% health and 3% speed: level 5 reads +50% and +15%.
    EXPECT_NE(Label("+" + std::to_string(10 * c.boat) + "% health \xC2\xB7 +" + std::to_string(3 * c.boat) + "% speed"),
              nullptr);
    const DrawItem* button = Label(c.button);
    ASSERT_NE(button, nullptr) << c.button;
    if (c.pearls) {
        EXPECT_NE(Label(c.pearls), nullptr);
    } else {
        EXPECT_EQ(CaptionEnabled(c.button), c.enabled);
    }

    // Ten pips a card: done, open up to the cap, locked above it.
    int done = 0, open = 0, locked = 0;
    for (const DrawItem& item : DrawList::Last().items) {
        // The whole frame is scanned, not just the cards, so the pips are recognised by their
        // exact colours.
        if (item.kind != DrawKind::Texture) continue;
        if (item.color == Color{0.4f, 1.0f, 0.7f, 1.0f}) ++done;
        else if (item.color == Color{1.0f, 1.0f, 1.0f, 0.35f}) ++open;
        else if (item.color == Color{1.0f, 1.0f, 1.0f, 0.1f}) ++locked;
    }
    EXPECT_EQ(done, c.boat);
    // The Boat card has cap - boat open pips, never below zero, and the two cards at level 0 have
    // cap each. Shipyard 4 with Boat 2 gives 2 + 8 = 10 open, 2 done and 18 locked, 30 in all.
    EXPECT_EQ(open, std::max(0, cap - c.boat) + 2 * cap);
    // Levels already reached above the cap are done, not locked, and are taken off. Shipyard 2
    // with Boat 10 gives 3 x 8 - 8 = 16 locked, beside 10 done and 4 open.
    EXPECT_EQ(locked, 3 * (10 - cap) - std::max(0, c.boat - cap));

    const int gold = WorldData::S->gold;
    ASSERT_TRUE(rig.ClickText(c.button));
    // A tap adds one level where a price is shown and leaves the level alone in every other row.
    EXPECT_EQ(WorldData::S->shipLevels[0], c.boat + (c.enabled && c.pearls ? 1 : 0));
    if (c.enabled && c.pearls) {
        EXPECT_LT(WorldData::S->gold, gold);
    }
}

// The blocked rows name the Shipyard level needed next, the Boat's level plus one. At level 10
// "Max" wins even over a Shipyard that is too low. Gold fits 300 x 2.4^level: 300 x 5.76 = 1,728
// at level 2.
INSTANTIATE_TEST_SUITE_P(
    Cards, CityShipCards,
    ::testing::Values(ShipCase{"AtTheShipyardCap", 3, 3, "Shipyard Lv 4", false, nullptr},
                      ShipCase{"NoShipyard", 0, 0, "Shipyard Lv 1", false, nullptr},
                      ShipCase{"BelowTheCap", 4, 2, "1,728", true, "84"},
                      ShipCase{"LevelFive", 10, 5, "23,888", true, "442"},
                      ShipCase{"TopLevel", 10, 10, "Max", false, nullptr},
                      ShipCase{"TopLevelWhateverTheShipyard", 2, 10, "Max", false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the exact amounts taken, where the parameterised test only sees that gold went down. The
// rig starts with 5000 gold and 500 Pearls.
TEST(CityShipCards, AnUpgradePaysGoldAndPearls) {
    CityViewRig rig;
    rig.SetBuilding(BuildingType::Shipyard, 4);
    WorldData::S->shipLevels = {2, 0, 0};
    rig.view->DebugShips(true);
    rig.Step(2);
    ASSERT_TRUE(rig.ClickText("1,728"));
    EXPECT_EQ(WorldData::S->shipLevels[0], 3);
    EXPECT_EQ(WorldData::S->gold, 5000 - 1728);
    EXPECT_EQ(PlayerWallet::Pearls(), 500 - 84);
    EXPECT_NE(Label("Boats  Lv 3/10"), nullptr);
}

// --- The Fortress and the slots.

// A comma for the decimal point and a dot between thousands.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The characters of a grouping string are sizes as numbers, so this is the value 3 and not the
    // digit '3'. It asks for groups of three.
    std::string do_grouping() const override { return "\3"; }
};

struct FortressCase {
    int hq, dock;
    const char* line;
    // The upgrade price, expected with a comma between thousands even though the installed locale
    // would print a dot.
    const char* price;  // nullptr: "Max"
};

class CityFortressPanel : public ::testing::TestWithParam<FortressCase> {
protected:
    // Replaces the number punctuation of the process-wide locale and keeps the previous one, which
    // global() returns. The new locale object owns the facet and deletes it.
    void SetUp() override { saved_ = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals)); }
    // The global locale outlives the test, so without this the dots and commas would leak into
    // later tests.
    void TearDown() override { std::locale::global(saved_); }
    std::locale saved_;
};

TEST_P(CityFortressPanel, ShowsIncomeAndTheUpgradeWhateverTheLocale) {
    const FortressCase c = GetParam();
    CityViewRig rig;
    rig.Me().hq = c.hq;
    WorldData::S->trophies = 0;
    rig.SetBuilding(BuildingType::Dock, c.dock);
    // Selects the Fortress by a tap on the centre cell, so the pointer path is tested along with
    // the panel.
    rig.Tap(rig.CellPoint(CityView::Center));
    rig.Step(2);
    ASSERT_EQ(rig.view->sel, Sel::Fortress);
    EXPECT_NE(Label("Fortress  Lv " + std::to_string(c.hq) + "/3"), nullptr);
    // The exact float decides the last digit: level 1 without a Dock is 1.04999995, which gives
    // 1.0 and is shown as "+1", where a true 1.05 would have become 1.1.
    EXPECT_NE(Label(c.line), nullptr) << c.line;
    if (c.price) {
        EXPECT_NE(Label(c.price), nullptr);
    } else {
        EXPECT_FALSE(CaptionEnabled("Max"));
    }
}

// gold/s = (0.6 + 0.45 hq) x (1 + 0.12 dock) in single precision, shown with
// one decimal at most, the float's exact value rounded half away from zero.
INSTANTIATE_TEST_SUITE_P(
    Levels, CityFortressPanel,
    ::testing::Values(FortressCase{1, 0, "+1 gold/s \xC2\xB7 shoots every ship", "2,000"},      // 1.04999995
                      FortressCase{1, 5, "+1.7 gold/s \xC2\xB7 shoots every ship", "2,000"},    // 1.68
                      FortressCase{2, 0, "+1.5 gold/s \xC2\xB7 shoots every ship", "8,000"},
                      FortressCase{3, 0, "+1.9 gold/s \xC2\xB7 shoots every ship", nullptr},    // 1.94999993
                      FortressCase{3, 1, "+2.2 gold/s \xC2\xB7 shoots every ship", nullptr}));  // 2.184

// Starts from the rig's level 1 Fortress and 5000 gold. The selection and its ring must survive
// the upgrade and go together when the panel is closed.
TEST(CityFortressPanel, UpgradingRaisesTheFortressAndClosingDropsTheRing) {
    CityViewRig rig;
    rig.Tap(rig.CellPoint(CityView::Center));
    rig.Step(2);
    ASSERT_TRUE(rig.ClickText("2,000"));
    EXPECT_EQ(rig.Me().hq, 2);
    EXPECT_EQ(WorldData::S->gold, 3000);
    EXPECT_EQ(WorldData::S->stats[static_cast<std::size_t>(Stat::FortressUps)], 1);
    EXPECT_NE(Label("Fortress  Lv 2/3"), nullptr);
    EXPECT_TRUE(rig.RingShown());
    // The close button is the rightmost of the bottom row.
    const float bar = Ui::Bar();
    const float bh = 1.2f * bar, bw = 1.15f * bh;
    const float pw = std::min(0.96f * 1280.0f, 15.0f * bar);
    // The middle of the button in GUI pixels, with y counted from the top. With a bar of 65.45 it
    // comes to about (1069, 664).
    const Vec2 close{(1280.0f - pw) / 2.0f + pw - 0.25f * bar - bw / 2.0f, 720.0f - 1.6f * bar + 0.15f * bar + bh / 2.0f};
    TapGui(close);
    rig.Step(2);
    EXPECT_EQ(rig.view->sel, Sel::None);
    EXPECT_FALSE(rig.RingShown());
}

TEST(CitySlotPanel, UpgradeSellAndTheBuildPalette) {
    CityViewRig rig;
    rig.SetSlot(2, kCannon, 1);
    // The tower was written into the data behind the view's back, so the city is rebuilt before
    // the tap.
    rig.view->BuildCity();
    rig.Tap(rig.SlotPoint(2));
    rig.Step(2);
    EXPECT_NE(Label("Cannon  Lv 1/3"), nullptr);
    EXPECT_NE(Label("beats Boats \xC2\xB7 drag to move"), nullptr);
    ASSERT_TRUE(rig.ClickText("150"));  // 1.25 x 40 x 3
    EXPECT_EQ(rig.Me().slotLevel[2], 2);
    EXPECT_EQ(WorldData::S->gold, 5000 - 150);
    EXPECT_EQ(WorldData::S->stats[static_cast<std::size_t>(Stat::TowerUps)], 1);
    // No new tap is made between the upgrade and this check, so the ring has to follow the tower's
    // level by itself.
    EXPECT_NEAR(rig.RingScale(), 5.5f, 1e-5f);  // the rebuilt tower's reach
    ASSERT_TRUE(rig.ClickText("240"));
    EXPECT_EQ(rig.Me().slotLevel[2], 3);
    EXPECT_FALSE(CaptionEnabled("Max"));

    // Selling keeps the slot selected and shows the palette.
    ASSERT_TRUE(rig.ClickText("+357"));
    EXPECT_EQ(rig.Me().slotType[2], -1);
    EXPECT_EQ(WorldData::S->gold, 5000 - 150 - 240 + 357);
    EXPECT_EQ(rig.view->sel, Sel::Slot);
    EXPECT_EQ(rig.view->selSlot, 2);
    // These four towers are on offer without any research.
    for (const char* price : {"120", "150", "135", "165"}) EXPECT_NE(Label(price), nullptr) << price;
    EXPECT_EQ(Label("210"), nullptr);  // the Mortar waits for its research
}

TEST(CitySlotPanel, ThePaletteGrowsWithResearchAndDisablesWhatIsTooDear) {
    CityViewRig rig;
    WorldData::S->research[static_cast<std::size_t>(ResearchType::Spring)] = 1;
    WorldData::S->research[static_cast<std::size_t>(ResearchType::Whirlpool)] = 1;
    // Lies between 135 and 150, so the palette is split into towers that can be paid for and
    // towers that cannot.
    WorldData::S->gold = 140;
    rig.Tap(rig.SlotPoint(5));
    rig.Step(2);
    // Cannon 120, Harpoon 150, Bell 135, Lighthouse 165, Whirlpool 135, Spring 180.
    EXPECT_TRUE(CaptionEnabled("120"));
    EXPECT_FALSE(CaptionEnabled("150"));
    EXPECT_FALSE(CaptionEnabled("165"));
    EXPECT_FALSE(CaptionEnabled("180"));
    EXPECT_EQ(Label("210"), nullptr);
    // A tap on a tower that is too dear must neither build nor drop the selection.
    ASSERT_TRUE(rig.ClickText("150"));
    EXPECT_EQ(rig.Me().slotType[5], -1);
    EXPECT_EQ(rig.view->sel, Sel::Slot);
}

TEST(CityViewMessage, ShowsForThreeSecondsOfUnscaledTime) {
    CityViewRig rig;
    rig.view->Say("Needs 300 gold and 5 Pearls.");
    rig.Step(2);
    EXPECT_NE(Label("Needs 300 gold and 5 Pearls."), nullptr);
    // Scaled time stands still from here on, so a message timed by it would never disappear.
    Time::SetTimeScale(0.0f);
    // At 64 frames a second the message lasts 192 frames. After 2 + 188 = 190 it must still be
    // there, and four more frames take it past the limit.
    rig.Step(64 * 3 - 4);
    EXPECT_NE(Label("Needs 300 gold and 5 Pearls."), nullptr);
    rig.Step(4);
    EXPECT_EQ(Label("Needs 300 gold and 5 Pearls."), nullptr);
}

// Built and unbuilt buildings differ in both text and colour: a bold level in warm white against
// an italic "build" in a cooler, dimmer tone.
TEST(CityViewLabels, NameEachBuildingUnderItsPicture) {
    CityViewRig rig;
    rig.SetBuilding(BuildingType::Armory, 7);
    rig.Step(2);
    const DrawItem* armory = Label("Armory  <b>Lv 7</b>");
    ASSERT_NE(armory, nullptr);
    EXPECT_EQ(armory->color, (Color{1.0f, 0.95f, 0.75f, 1.0f}));
    const DrawItem* dock = Label("Trading Dock  <i>build</i>");
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->color, (Color{0.8f, 0.85f, 0.9f, 1.0f}));
    // Under the picture: the spot's point 1.045 units lower, as the camera shows it.
    const Vec2 p = EngineRig::ScreenOf(CityView::BuildingPos(BuildingType::Armory) + Vec3{0.0f, -1.045f, 0.0f});
    // ScreenOf measures y from the bottom of the screen and label rectangles from the top, hence
    // the subtraction from the height of 720.
    EXPECT_NEAR(armory->rect.y, 720.0f - p.y, 0.01f);
    EXPECT_NE(Label("<b>" + rig.Me().name + "</b>"), nullptr);
    EXPECT_NE(Label("Your island"), nullptr);
}

}  // namespace
}  // namespace qv::test
