// The shop popup: each product's confirmation word for word, the simulated
// purchase and its feedback, a confirmation that outlives what made its
// product buyable, the inert content under a confirmation, the offers,
// crates, spells and loyalty tabs, and the shop's numbers under a
// comma-decimal locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <locale>
#include <optional>
#include <string>

#include "app/juice.h"
#include "platform/format.h"
#include "platform/screen.h"
#include "support/gui_rig.h"
#include "world/events.h"
#include "world/player_wallet.h"
#include "world/relics.h"
#include "world/shop.h"
#include "world/world_save.h"
#include "worldmap/map_fixture.h"
#include "worldmap/panel_find.h"

namespace qv {
namespace {

using test::MapRig;

// Compares the whole text of each floater still in the overlay's list, so a prefix match needs its
// own count. With no Juice instance it returns false, so tests that read floating texts start from
// ShopRig, which creates one.
bool Floated(std::string_view text) {
    if (!Juice::I) return false;
    return std::any_of(Juice::I->floaters.begin(), Juice::I->floaters.end(),
                       [&](const Juice::Floater& f) { return f.text == text; });
}

// A shop open on a tab, with the feedback overlay to read its floating texts.
struct ShopRig {
    // `m` is built before this body runs, so the host and the map already exist. The overlay is
    // created before the shop opens, and two frames are stepped so that labels and buttons are
    // drawn when a test looks for them. `tab` is the numeric value of a WorldMap::ShopTab.
    explicit ShopRig(int tab = 0) {
        Juice::Create(m.host);
        m.map->DebugShop(tab);
        m.rig->Step(2);
    }
    // Puts a confirmation up by writing the map's two fields directly instead of tapping a price.
    // This reaches products whose button sits on another tab or is gone after a purchase, which
    // the stale-confirmation test depends on.
    void Confirm(const Product& p) {
        m.map->buyingWhat = p;
        m.map->buying = true;
        m.rig->Step(2);
    }
    MapRig m;
};

// ---- Confirmations ----

struct ConfirmCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Points into Shop's own product tables and is not owned here. Copying a case copies only the
    // pointer.
    const Product* product;
    const char* title;
    const char* contents;
};
// GoogleTest finds this through the argument's namespace and prints the case by name in its
// messages instead of dumping the struct's bytes.
void PrintTo(const ConfirmCase& c, std::ostream* os) { *os << c.name; }

// The product table: Chest 9.99 / 1000 Pearls / 1000 points; Kraken's Lair
// 99.99 / 13000 / 13000; Starter Pack 1.99 / 300 Pearls, 5000 gold / 300;
// Captain's Pass 4.99 / 100 Pearls / 1000, then 30 a day for 30 days.
const ConfirmCase kConfirmCases[] = {
    {"chest", &Shop::Packs[2], "Chest  \u00b7  $9.99", "1,000 Pearls  \u00b7  +1,000 Trove points"},
    {"krakens_lair", &Shop::Packs[5], "Kraken's Lair  \u00b7  $99.99", "13,000 Pearls  \u00b7  +13,000 Trove points"},
    {"handful", &Shop::Packs[0], "Handful  \u00b7  $0.99", "80 Pearls  \u00b7  +80 Trove points"},
    {"starter", &Shop::Starter, "Starter Pack  \u00b7  $1.99",
     "300 Pearls, 5,000 gold and 1 Barrier  \u00b7  +300 Trove points"},
    {"pass", &Shop::Pass, "Captain's Pass  \u00b7  $4.99",
     "100 Pearls now, then 30 a day for 30 days  \u00b7  +1,000 Trove points"},
};

// A decimal comma and a point between thousands, for the C++ global locale.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // One character with the value 3, not the digit: groups of three, with the last size repeating
    // to the left. 1234567 would come out as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

// Switches the C++ global locale (and the C one, where a comma locale is
// installed) to a decimal comma for the test's lifetime.
struct CommaLocale {
    // `saved` takes the old global locale before the body replaces it. The new locale owns the
    // CommaDecimal facet and deletes it with its last copy, so there is no delete here.
    CommaLocale() : saved(std::locale()) {
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
        // A locale built from a custom facet has no name, so the C locale used by printf-style
        // formatting is set separately. setlocale returns null and changes nothing for a name that
        // is not installed. If none of the four is found, only the C++ half uses a comma.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
            if (std::setlocale(LC_NUMERIC, name)) break;
        }
    }
    ~CommaLocale() {
        // The C++ locale goes back first, because setting a named global locale also sets the C
        // one. The numeric category is then put to "C" last, so that is the value left behind in
        // every case.
        std::locale::global(saved);
        std::setlocale(LC_NUMERIC, "C");
    }
    std::locale saved;
};

class WorldMapConfirm : public ::testing::TestWithParam<ConfirmCase> {};

// Each product is confirmed twice, first under the normal locale and then under the comma one,
// with a fresh rig each time. The expected strings are the same in both passes. Cancel must drop
// only the confirmation and leave the shop open.
TEST_P(WorldMapConfirm, StatesTheProductAndThatNoMoneyIsCharged) {
    const ConfirmCase c = GetParam();
    for (const bool comma : {false, true}) {
        // An optional, because constructing a CommaLocale already switches the global state. It is
        // declared before the rig, so the rig is built and destroyed while the comma locale is in
        // force, and the locale is restored at the end of the pass.
        std::optional<CommaLocale> locale;
        if (comma) locale.emplace();
        ShopRig s;
        s.Confirm(*c.product);
        EXPECT_NE(test::FindLabel(c.title), nullptr) << c.title << (comma ? " (comma locale)" : "");
        EXPECT_NE(test::FindLabel(c.contents), nullptr) << c.contents << (comma ? " (comma locale)" : "");
        EXPECT_NE(test::FindLabel("<b>TEST PURCHASE</b> - no real money is charged in this version.\nIn the released game, "
                                  "Google Play asks you to confirm and pay."),
                  nullptr);
        EXPECT_TRUE(test::Live("Buy"));
        EXPECT_TRUE(test::Live("Cancel"));
        ASSERT_TRUE(test::Click("Cancel"));
        s.m.rig->Step(1);
        EXPECT_FALSE(s.m.map->buying);
        EXPECT_EQ(s.m.map->popup, WorldMap::Popup::Shop);
    }
}

// Names the runs after the case instead of its index, so the first one ends in /chest rather than
// /0.
INSTANTIATE_TEST_SUITE_P(Products, WorldMapConfirm, ::testing::ValuesIn(kConfirmCases),
                         [](const ::testing::TestParamInfo<ConfirmCase>& info) { return std::string(info.param.name); });

// The locale is switched before the rig exists, so every text is formatted under it. Formatting
// that followed the locale would give $0,99 and 1.000, and the lookups would find nothing. The
// +61% agrees with the table: 13,000 Pearls for 99.99 is about 130 a dollar, against about 81 for
// the Handful's 80 at 0.99.
TEST(WorldMapShop, PearlPricesAndAmountsReadTheSameUnderACommaLocale) {
    CommaLocale locale;
    ShopRig s;
    for (const char* text : {"$0.99", "$4.99", "$9.99", "$19.99", "$49.99", "$99.99", "1,000", "2,200", "6,000", "13,000",
                             "+12% bonus", "+61% bonus"}) {
        EXPECT_NE(test::FindLabel(text), nullptr) << text;
    }
    EXPECT_EQ(test::FindLabel("+0% bonus"), nullptr) << "the smallest pack shows no bonus";
}

// ---- Buying ----

TEST(WorldMapShop, BuyingAPackPaysItAndCrossingATierRebuildsTheCity) {
    ShopRig s;
    const int pearls = PlayerWallet::Pearls();
    // The purchase must start below the first tier. From a higher level, 1000 points might cross
    // no tier, and neither the tier message nor the rebuild would follow.
    ASSERT_EQ(Shop::TroveLevel(), 0);
    ASSERT_TRUE(test::Click("$9.99"));
    s.m.rig->Step(2);
    ASSERT_TRUE(s.m.map->buying);
    EXPECT_EQ(s.m.map->buyingWhat.id, "pearls_10");
    // A copy of the handle, which keeps referring to the old city object. After the purchase it
    // must be none, while a new lookup by the same id must give a living object.
    const Handle<GameObject> city = s.m.map->cityVisuals[WorldData::Player()->id];
    ASSERT_TRUE(test::Click("Buy"));
    s.m.rig->Step(1);
    EXPECT_FALSE(s.m.map->buying);
    EXPECT_EQ(s.m.map->popup, WorldMap::Popup::Shop);
    EXPECT_EQ(s.m.map->shopTab, WorldMap::ShopTab::Pearls);
    EXPECT_EQ(PlayerWallet::Pearls(), pearls + 1000);
    EXPECT_EQ(WorldData::S->trovePoints, 1000);
    EXPECT_TRUE(Floated("Thank you, Captain!"));
    // 1000 points reach the first tier, Bronze Anchor.
    EXPECT_TRUE(Floated("Treasure Trove 1: Bronze Anchor!"));
    EXPECT_TRUE(city.IsNone()) << "the player's city is rebuilt with its aura";
    EXPECT_FALSE(s.m.map->cityVisuals[WorldData::Player()->id].IsNone());
}

TEST(WorldMapShop, APurchaseWithinATierShowsOnlyTheThanks) {
    ShopRig s;
    s.Confirm(Shop::Packs[0]);
    ASSERT_TRUE(test::Click("Buy"));
    s.m.rig->Step(1);
    EXPECT_EQ(WorldData::S->trovePoints, 80);
    EXPECT_TRUE(Floated("Thank you, Captain!"));
    // Matches by prefix so that a message for whichever tier would be counted. rfind with position
    // 0 only tests the start of the text. 80 points stay below the 1000 of the first tier, so none
    // may appear.
    EXPECT_EQ(std::count_if(Juice::I->floaters.begin(), Juice::I->floaters.end(),
                            [](const Juice::Floater& f) { return f.text.rfind("Treasure Trove", 0) == 0; }),
              0);
}

TEST(WorldMapShop, ASecondPassFromAStaleConfirmationDoesNotRestartThePass) {
    ShopRig s(static_cast<int>(WorldMap::ShopTab::Offers));
    ASSERT_TRUE(test::Click("$4.99"));
    s.m.rig->Step(2);
    ASSERT_EQ(s.m.map->buyingWhat.id, "captains_pass");
    ASSERT_TRUE(test::Click("Buy"));
    s.m.rig->Step(1);
    ASSERT_TRUE(Shop::PassActive());
    // Noted after the first purchase, so the comparisons below catch a second grant in the end
    // time, the Pearls or the points.
    const double until = WorldData::S->passUntil;
    const int pearls = PlayerWallet::Pearls();
    const int points = WorldData::S->trovePoints;

    // A confirmation of the pass that is still up, or comes up again.
    s.Confirm(Shop::Pass);
    ASSERT_TRUE(test::Click("Buy"));
    s.m.rig->Step(1);
    EXPECT_EQ(WorldData::S->passUntil, until);
    EXPECT_EQ(PlayerWallet::Pearls(), pearls);
    EXPECT_EQ(WorldData::S->trovePoints, points);
    EXPECT_FALSE(s.m.map->buying);
    // The single message is the first purchase's, still in the list. A second thanks would make
    // the count 2.
    EXPECT_EQ(std::count_if(Juice::I->floaters.begin(), Juice::I->floaters.end(),
                            [](const Juice::Floater& f) { return f.text == "Thank you, Captain!"; }),
              1);

    // The same holds for the starter pack, once bought.
    s.Confirm(Shop::Starter);
    ASSERT_TRUE(test::Click("Buy"));
    s.m.rig->Step(1);
    ASSERT_TRUE(WorldData::S->starterBought);
    // Read after the pack has been granted once. A second grant would add another 5,000 gold and
    // bring the Barriers to 2.
    const int gold = WorldData::S->gold;
    s.Confirm(Shop::Starter);
    ASSERT_TRUE(test::Click("Buy"));
    s.m.rig->Step(1);
    EXPECT_EQ(WorldData::S->gold, gold);
    EXPECT_EQ(WorldData::S->spells[static_cast<std::size_t>(Spell::Barrier)], 1);
}

TEST(WorldMapShop, UnderAConfirmationTheContentIsInertButATabCancelsAndSwitches) {
    ShopRig s;
    s.Confirm(Shop::Packs[1]);
    EXPECT_FALSE(test::Live("$0.99"));
    // Click returns true even though the button was just shown not to be live, so its result does
    // not prove that the shop reacted. The proof is that `buyingWhat` still holds pearls_5 and has
    // not become the $0.99 pack.
    ASSERT_TRUE(test::Click("$0.99"));
    s.m.rig->Step(2);
    EXPECT_TRUE(s.m.map->buying);
    EXPECT_EQ(s.m.map->buyingWhat.id, "pearls_5");
    // The tabs stay active under a confirmation: one tap both drops it and changes the content.
    ASSERT_TRUE(test::Click("Gold"));
    s.m.rig->Step(2);
    EXPECT_FALSE(s.m.map->buying);
    EXPECT_EQ(s.m.map->shopTab, WorldMap::ShopTab::Gold);
    EXPECT_NE(test::FindLabel("Turn Pearls into gold. Crates grow with your city's income."), nullptr);
}

TEST(WorldMapShop, ReopeningTheShopDropsAConfirmationLeftByItsCloseButton) {
    ShopRig s;
    s.Confirm(Shop::Packs[3]);
    s.m.map->popup = WorldMap::Popup::None;  // the frame's close button leaves `buying` set
    // Frames with no popup, while `buying` is still set. The flag has to be cleared by the Shop
    // button's way in, not by the closing.
    s.m.rig->Step(2);
    ASSERT_TRUE(test::Click("Shop"));
    s.m.rig->Step(2);
    EXPECT_EQ(s.m.map->popup, WorldMap::Popup::Shop);
    EXPECT_FALSE(s.m.map->buying);
}

// ---- Offers ----

TEST(WorldMapShop, OffersShowTheBoughtStarterAndTheRunningPass) {
    ShopRig s(static_cast<int>(WorldMap::ShopTab::Offers));
    EXPECT_NE(test::FindLabel("100 Pearls now + 30 every day for 30 days"), nullptr);
    EXPECT_NE(test::FindLabel("1,000 in total"), nullptr);
    EXPECT_TRUE(test::Live("$1.99"));
    WorldData::S->starterBought = true;
    // Half a day counts as a day on the label: 2.5 days read as "3 days left".
    WorldData::S->passUntil = WorldData::Now() + 2.5 * 86400.0;
    // Marks yesterday's Pearls as the last ones taken, so today's 30 can be claimed. After the
    // claim the same place offers only the disabled "Come back tomorrow".
    WorldData::S->passDay = Shop::Day() - 1;
    s.m.rig->Step(2);
    EXPECT_EQ(test::FindLabel("$1.99"), nullptr);
    // Presence and state are checked separately: ButtonOf shows that the button is drawn, Live
    // that it cannot be used.
    ASSERT_NE(test::ButtonOf("Bought - thank you!"), nullptr);
    EXPECT_FALSE(test::Live("Bought - thank you!"));
    EXPECT_NE(test::FindLabel("3 days left"), nullptr);
    const int pearls = PlayerWallet::Pearls();
    ASSERT_TRUE(test::Click("Claim 30 Pearls"));
    s.m.rig->Step(2);
    EXPECT_EQ(PlayerWallet::Pearls(), pearls + 30);
    ASSERT_NE(test::ButtonOf("Come back tomorrow"), nullptr);
    EXPECT_FALSE(test::Live("Come back tomorrow"));
}

// ---- Crates and spells ----

TEST(WorldMapShop, CratesReadHourOrHoursAndPayWhatTheyShow) {
    ShopRig s(static_cast<int>(WorldMap::ShopTab::Gold));
    EXPECT_NE(test::FindLabel("1 hour of income"), nullptr);
    EXPECT_NE(test::FindLabel("4 hours of income"), nullptr);
    EXPECT_NE(test::FindLabel("12 hours of income"), nullptr);
    // An hour of income, but at least 1000 gold.
    const int hour = std::max(1000, static_cast<int>(std::lround(static_cast<double>(WorldData::Income()) * 3600.0)));
    // An income of 0.5 a second gives 1,800 gold, while 0.1 gives 360 and is raised to 1,000. The
    // same `hour` is compared with the wallet below, so label and payout must agree.
    EXPECT_NE(test::FindLabel("+" + fmt::N0(hour) + " gold"), nullptr);
    // Empties the wallet first, so the 30 is exact whatever the new world starts with. 30 pays for
    // one crate at 25 and leaves 5, too little for a second, and the wallet's number cannot be
    // mistaken for the price being tapped.
    PlayerWallet::SpendPearls(PlayerWallet::Pearls());
    PlayerWallet::AddPearls(30);  // the wallet shows 30, the Small crate's price 25
    s.m.rig->Step(2);
    const int gold = WorldData::S->gold;
    ASSERT_TRUE(test::Click("25"));
    s.m.rig->Step(2);
    EXPECT_EQ(PlayerWallet::Pearls(), 5);
    EXPECT_EQ(WorldData::S->gold, gold + hour);
    EXPECT_FALSE(test::Live("25")) << "no Pearls left for another";
}

TEST(WorldMapShop, ResetSpellsAreUsedOnTheMapAndOthersFromTheShop) {
    ShopRig s(static_cast<int>(WorldMap::ShopTab::Spells));
    int resets = 0;
    // Several buttons share this text, so the last frame's draw list is walked instead of looking
    // up a label. Only the Box item is counted, which gives one hit per button.
    for (const DrawItem& item : DrawList::Last().items) {
        if (item.element == GuiElement::Button && item.kind == DrawKind::Box && item.text == "Use on map") {
            ++resets;
            EXPECT_FALSE(item.enabled);
        }
    }
    EXPECT_EQ(resets, 3);
    EXPECT_FALSE(test::Live("<b>Use</b>")) << "none owned";

    WorldData::S->spells[static_cast<std::size_t>(Spell::Tailwind)] = 2;
    s.m.rig->Step(2);
    EXPECT_NE(test::FindLabel("Tailwind  x2"), nullptr);
    // The second "Use" from the top of the left column is Tailwind's.
    std::vector<const DrawItem*> uses;
    for (const DrawItem& item : DrawList::Last().items) {
        if (item.element == GuiElement::Button && item.kind == DrawKind::Box && item.text == "<b>Use</b>") uses.push_back(&item);
    }
    ASSERT_EQ(uses.size(), 3u);
    EXPECT_FALSE(uses[0]->enabled);
    EXPECT_TRUE(uses[1]->enabled);
    // Tapped by position, since the text alone does not tell the three buttons apart. The pointers
    // in `uses` refer to the last draw list, so they are used before the next step draws another
    // frame.
    test::TapGui(test::GuiCenter(*uses[1]));
    s.m.rig->Step(2);
    EXPECT_EQ(WorldData::S->spells[static_cast<std::size_t>(Spell::Tailwind)], 1);
    EXPECT_TRUE(Shop::SpellActive(Spell::Tailwind));
    EXPECT_TRUE(Floated("Tailwind!"));
    EXPECT_NE(test::FindLabel("Active \u00b7 15:00 left"), nullptr);
}

// ---- Treasure Trove ----

struct TroveCase {
    int points;
    const char* strip;
    // The complete label below 1000 points. From 1000 on it is only a part of the text, because a
    // colour tag comes before the title.
    const char* header;
    const char* line;
    const char* gift;  // "": no gift button
};
void PrintTo(const TroveCase& c, std::ostream* os) { *os << c.points << " points"; }
class WorldMapTrove : public ::testing::TestWithParam<TroveCase> {};

TEST_P(WorldMapTrove, ShowsTheLevelTheNextTierAndTheGift) {
    const TroveCase c = GetParam();
    MapRig m;
    WorldData::S->trovePoints = c.points;
    // Today's and this week's gifts already taken.
    WorldData::S->troveDay = Shop::Day();
    // Both gift marks are set before the shop opens, so a level that has a gift shows its button
    // in the claimed, disabled state.
    WorldData::S->troveWeek = Shop::Week();
    m.map->DebugShop(static_cast<int>(WorldMap::ShopTab::Trove));
    m.rig->Step(2);
    EXPECT_NE(test::FindLabel(c.strip), nullptr) << c.strip;
    if (c.points < 1000) {
        EXPECT_NE(test::FindLabel(c.header), nullptr) << c.header;
    } else {
        // "<color=#RRGGBB>" + title + "</color>  ·  Level n"
        const DrawItem* header = DrawList::Last().FindTextContaining(c.header);
        ASSERT_NE(header, nullptr) << c.header;
        EXPECT_EQ(header->text.rfind("<color=#", 0), 0u) << header->text;
        // "<color=#" fills positions 0 to 7 and the six colour digits 8 to 13, so the closing
        // bracket must be at 14.
        EXPECT_EQ(header->text.find('>'), 14u) << header->text;
    }
    EXPECT_NE(test::FindLabel(c.line), nullptr) << c.line;
    if (*c.gift) {
        ASSERT_NE(test::ButtonOf(c.gift), nullptr);
        EXPECT_FALSE(test::Live(c.gift));
    } else {
        // A level without a gift must show neither wording, claimed or unclaimed.
        EXPECT_EQ(test::FindLabel("Free spells claimed"), nullptr);
        EXPECT_EQ(test::FindLabel("Claim free spells"), nullptr);
    }
}

// 700 lies below the first tier. 1000 and 6000 sit exactly on a threshold and show that the tier
// counts as reached there. 1234567 is past the last tier, where no next goal is named, and needs
// two thousands separators.
INSTANTIATE_TEST_SUITE_P(
    Levels, WorldMapTrove,
    ::testing::Values(
        TroveCase{700, "Treasure Trove", "Not started yet", "700 / 1,000 points to Bronze Anchor \u00b7 1 point per Pearl bought", ""},
        TroveCase{1000, "Treasure Trove 1: Bronze Anchor", "Bronze Anchor</color>  \u00b7  Level 1",
                  "1,000 / 6,000 points to Silver Anchor \u00b7 1 point per Pearl bought", ""},
        TroveCase{6000, "Treasure Trove 2: Silver Anchor", "Silver Anchor</color>  \u00b7  Level 2",
                  "6,000 / 13,000 points to Gold Anchor \u00b7 1 point per Pearl bought", "Free spells claimed"},
        TroveCase{1234567, "Treasure Trove 15: Kraken Lord", "Kraken Lord</color>  \u00b7  Level 15",
                  "1,234,567 points \u00b7 top level! \u00b7 1 point per Pearl bought", "Free spells claimed"}),
    [](const ::testing::TestParamInfo<TroveCase>& info) { return "points" + std::to_string(info.param.points); });

TEST(WorldMapShop, TheTroveGiftIsClaimedOnceAndTheTabsBadgeGoes) {
    ShopRig s(static_cast<int>(WorldMap::ShopTab::Trove));
    WorldData::S->trovePoints = 6000;  // Silver Anchor: one free Tailwind a day
    // Leaves today's gift open. The shop was already drawn with the old points, so frames must be
    // stepped before the claim button can be looked up.
    WorldData::S->troveDay = Shop::Day() - 1;
    s.m.rig->Step(2);
    ASSERT_TRUE(test::Live("Claim free spells"));
    ASSERT_TRUE(test::Click("Claim free spells"));
    s.m.rig->Step(2);
    EXPECT_EQ(WorldData::S->spells[static_cast<std::size_t>(Spell::Tailwind)], 1);
    EXPECT_TRUE(Floated("+ 1 Tailwind"));
    EXPECT_EQ(test::FindLabel("Claim free spells"), nullptr);
    EXPECT_FALSE(test::Live("Free spells claimed"));
}

// ---- Codex ----

TEST(WorldMapCodex, WithNothingFoundEverySetShowsItsChance) {
    MapRig m;
    m.map->DebugPopup(static_cast<int>(WorldMap::Popup::Codex));
    m.rig->Step(2);
    // Chances per roll: 3 % for island treasures, 5 % for the pirates' hoard,
    // 15 % for each monster set, doubled in a Treasure Tide week.
    const int k = Events::Is(EventKind::TreasureTide) ? 2 : 1;
    // The world decides whether the tide runs, so the expected texts follow `k`: 3, 5 and 15 % in
    // an ordinary week, 6, 10 and 30 % in a tide week.
    EXPECT_NE(test::FindLabel("Found by treasure island trips\n" + std::to_string(3 * k) + "% chance each time"), nullptr);
    EXPECT_NE(test::FindLabel("Found by burning pirate hideouts\n" + std::to_string(5 * k) + "% chance each time"), nullptr);
    EXPECT_NE(test::FindLabel("Found by slaying the Frost Wyrm\n" + std::to_string(15 * k) + "% chance each time"), nullptr);
    EXPECT_NE(test::FindLabel("Island Treasures  0/4"), nullptr);
    EXPECT_NE(test::FindLabel("Set bonus: +10% island gold"), nullptr);
}

// ---- The tour's entries ----

TEST(WorldMapShop, TheToursPurchasesGrantWithoutAConfirmation) {
    // Opens on the Trove tab so that the switch to Pearls made by DebugConfirm can be seen at the
    // end.
    ShopRig s(static_cast<int>(WorldMap::ShopTab::Trove));
    const int pearls = PlayerWallet::Pearls();
    // The argument is an index into Shop::Packs, here Kraken's Lair. Two purchases of 13,000 give
    // 26,000 points, past the 25,000 of level 4.
    s.m.map->DebugBuy(5);
    s.m.map->DebugBuy(5);
    EXPECT_EQ(PlayerWallet::Pearls(), pearls + 2 * 13000);
    EXPECT_EQ(WorldData::S->trovePoints, 26000);
    EXPECT_EQ(Shop::TroveLevel(), 4);  // 25,000 points: Coral Crown
    const int gold = WorldData::S->gold;
    // -1 stands for the starter pack. The second call must add nothing, so the gold rises by 5,000
    // and not 10,000.
    s.m.map->DebugBuy(-1);
    s.m.map->DebugBuy(-1);
    EXPECT_EQ(WorldData::S->gold, gold + 5000) << "the starter pack is granted once";
    s.m.map->DebugConfirm(2);
    EXPECT_EQ(s.m.map->shopTab, WorldMap::ShopTab::Pearls);
    EXPECT_TRUE(s.m.map->buying);
    EXPECT_EQ(s.m.map->buyingWhat.id, "pearls_10");
    // A negative tab closes the shop instead of opening it.
    s.m.map->DebugShop(-1);
    EXPECT_EQ(s.m.map->popup, WorldMap::Popup::None);
}

}  // namespace
}  // namespace qv
