// The map's popups: what Show opens by itself, the daily cards, the reward
// adverts paying only when collected and only once, the vacation planner,
// the sea buttons that no popup, advert or vacation screen lets through, and
// the clan spoils.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/ads.h"
#include "app/juice.h"
#include "platform/prefs.h"
#include "platform/screen.h"
#include "support/gui_rig.h"
#include "world/bonuses.h"
#include "world/events.h"
#include "world/player_wallet.h"
#include "world/progress.h"
#include "world/relics.h"
#include "world/shop.h"
#include "world/vacation.h"
#include "world/world_save.h"
#include "worldmap/map_fixture.h"
#include "worldmap/panel_find.h"

namespace qv {
namespace {

using test::MapRig;

// W and H are read from Screen at each call, so layout sums follow the window of the rig now
// running. H also turns a y around: WorldToScreenPoint counts from the bottom edge and TapGui from
// the top, hence the H() - p.y in the tests below.
float W() { return static_cast<float>(Screen::Width()); }
float H() { return static_cast<float>(Screen::Height()); }

// ---- What Show opens ----

TEST(WorldMapPopups, ShowOpensTheDailyTreasureWhileItWaits) {
    // The daily treasure is left unclaimed, and the popup is checked before this test steps a
    // frame, so it must already be open when the rig hands over the map.
    MapRig m({.dailyWaiting = true});
    EXPECT_EQ(m.map->popup, WorldMap::Popup::Daily);
    m.rig->Step(2);
    ASSERT_NE(test::FindLabel("Daily treasure"), nullptr);
    // Only the labels, the inert top bar and the popup: no bottom panel.
    EXPECT_EQ(test::FindLabel("City"), nullptr);
}

TEST(WorldMapPopups, TheStarterOfferComesOncePerRunAndNeverOverTheDaily) {
    MapRig m;
    // The map is hidden while the save is prepared, so the Show below is the one that decides with
    // level 3, no earlier offer and a fresh shop session.
    m.map->Hide();
    WorldData::S->captainLevel = 3;
    WorldData::S->lastOffer = 0.0;
    Shop::ResetSession();

    // The daily treasure takes the place of the offer, which stays untaken.
    WorldData::S->lastDailyDay = Progress::Today() - 1;
    m.map->Show();
    EXPECT_EQ(m.map->popup, WorldMap::Popup::Daily);
    EXPECT_EQ(WorldData::S->lastOffer, 0.0);

    // Marking today as claimed by its day number, without a real claim, removes the daily from the
    // choice and leaves gold and streak as they were. The offer can then take its turn at the next
    // Show.
    WorldData::S->lastDailyDay = Progress::Today();
    m.map->popup = WorldMap::Popup::None;
    m.map->Hide();
    m.map->Show();
    EXPECT_EQ(m.map->popup, WorldMap::Popup::Offer);
    m.rig->Step(2);
    ASSERT_NE(test::FindLabel("Captain's Starter Pack"), nullptr);
    EXPECT_NE(test::FindLabel("The best value in the shop - only once per captain."), nullptr);
    EXPECT_NE(test::FindLabel("$1.99"), nullptr);
    ASSERT_TRUE(test::Click("No thanks"));
    m.rig->Step(1);
    EXPECT_EQ(m.map->popup, WorldMap::Popup::None);

    // Once per run: the next Show asks again and is refused.
    m.map->Hide();
    m.map->Show();
    EXPECT_EQ(m.map->popup, WorldMap::Popup::None);
}

TEST(WorldMapPopups, TheOffersPriceOpensTheShopOnOffersWithTheStarterConfirmation) {
    MapRig m;
    // DebugPopup takes the popup as an int and opens the offer directly, without the level, offer
    // time and session set up in the test above.
    m.map->DebugPopup(static_cast<int>(WorldMap::Popup::Offer));
    m.rig->Step(2);
    ASSERT_TRUE(test::Click("$1.99"));
    m.rig->Step(2);
    EXPECT_EQ(m.map->popup, WorldMap::Popup::Shop);
    EXPECT_EQ(m.map->shopTab, WorldMap::ShopTab::Offers);
    // The price leads to a confirmation and not straight to a purchase: buying is set, buyingWhat
    // names the pack, and the test stops there without confirming.
    EXPECT_TRUE(m.map->buying);
    EXPECT_EQ(m.map->buyingWhat.id, "starter");
    EXPECT_NE(test::FindLabel("Starter Pack  \u00b7  $1.99"), nullptr);
}

// ---- Daily cards ----

// Card texts of the seven days from the daily tables (gold 300, 500, 0, 800,
// 1200, 0, 2000; Pearls 0, 0, 10, 0, 5, 20, 40), with `past` days taken.
std::vector<std::string> ExpectedCards(int past) {
    // Pearls carry a P and thousands a comma, as the cards draw them. With past = 2 the result is
    // "Got it", "Got it", "10P", "800" and so on, since cards before today's lose their reward
    // text.
    const std::vector<std::string> coming = {"300", "500", "10P", "800", "1,200 +5P", "20P", "2,000 +40P"};
    std::vector<std::string> cards;
    for (int k = 0; k < 7; ++k) cards.push_back(k < past ? "Got it" : coming[static_cast<std::size_t>(k)]);
    return cards;
}

struct DailyCase {
    int streak;      // dailyStreak stored
    int daysAgo;     // the last claim was this many days back
    // The index counts the cards already taken, so it picks today's reward and also says how many
    // cards read "Got it". It equals the streak when the last claim was yesterday and the streak
    // is below 7; otherwise it is 0.
    int index;       // today's place in the streak
};
// GoogleTest finds this overload by its argument type and prints it when a case fails. Without it
// the message would show the raw bytes of the struct.
void PrintTo(const DailyCase& c, std::ostream* os) {
    *os << "{streak " << c.streak << ", last claim " << c.daysAgo << " days ago}";
}
// The fixture holds nothing but the parameter. The rig is built inside the test, so the save
// starts afresh for each case.
class WorldMapDailyCards : public ::testing::TestWithParam<DailyCase> {};

TEST_P(WorldMapDailyCards, ShowTheStreakAndPayTodaysCard) {
    const DailyCase c = GetParam();
    MapRig m;
    // The streak and day are written after the rig is up and the popup is set by hand, so the
    // cards are tested apart from the choice that Show makes.
    WorldData::S->dailyStreak = c.streak;
    WorldData::S->lastDailyDay = Progress::Today() - c.daysAgo;
    m.map->popup = WorldMap::Popup::Daily;
    m.rig->Step(2);
    const float bar = Ui::Bar();
    // These numbers repeat the popup's layout: 4.6 bar high, centred, with the cards starting 0.95
    // bar below its top. That puts cy 1.35 bar above the middle of the screen, the day names from
    // there to 0.9 bar above it, and the rewards from 0.15 to 0.6 bar below it. A change to the
    // popup's layout has to be made here too, or the bands catch other texts.
    const float h = 4.6f * bar;
    const float cy = (H() - h) / 2.0f + 0.95f * bar;
    // The reward line of the cards: cy + 1.5 bar, 0.45 bar high.
    EXPECT_EQ(test::TextsBetween(cy + 1.5f * bar, cy + 1.95f * bar), ExpectedCards(c.index));
    std::vector<std::string> days;
    for (int k = 1; k <= 7; ++k) days.push_back("Day " + std::to_string(k));
    EXPECT_EQ(test::TextsBetween(cy, cy + 0.45f * bar), days);

    // Balances are taken just before the click, so the checks compare differences and do not
    // depend on what a new world starts with.
    const int gold = WorldData::S->gold;
    const int pearls = PlayerWallet::Pearls();
    // The rewards are written out again and not read from the game, so a changed table fails here.
    // Days 3 and 6 pay Pearls alone, days 5 and 7 pay both.
    const int dayGold[7] = {300, 500, 0, 800, 1200, 0, 2000};
    const int dayPearls[7] = {0, 0, 10, 0, 5, 20, 40};
    ASSERT_TRUE(test::Click("Collect"));
    m.rig->Step(1);
    EXPECT_EQ(m.map->popup, WorldMap::Popup::None);
    EXPECT_EQ(WorldData::S->gold, gold + dayGold[c.index]);
    EXPECT_EQ(PlayerWallet::Pearls(), pearls + dayPearls[c.index]);
    // The claim stores today's place plus one. A finished streak of 7 therefore goes back to 1 and
    // not on to 8, and a streak of 4 with a missed day also becomes 1.
    EXPECT_EQ(WorldData::S->dailyStreak, c.index + 1);
}

// The cases are an unused streak, a streak continued on its third day, the last card, the start
// over after seven days, and a streak broken by one missed day.
INSTANTIATE_TEST_SUITE_P(Streaks, WorldMapDailyCards,
                         ::testing::Values(DailyCase{0, 5, 0}, DailyCase{2, 1, 2}, DailyCase{6, 1, 6}, DailyCase{7, 1, 0},
                                           DailyCase{4, 2, 0}),
                         [](const ::testing::TestParamInfo<DailyCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique; the second case becomes
                             // streak2_1_days_ago.
                             return "streak" + std::to_string(info.param.streak) + "_" + std::to_string(info.param.daysAgo) +
                                    "_days_ago";
                         });

TEST(WorldMapPopups, WithoutAdvertsTheDailyAndTheChestShowOneCentredButton) {
    struct Case {
        WorldMap::Popup popup;
        const char* button;
        const char* advert;
        float width;  // bar
    };
    for (const Case c : {Case{WorldMap::Popup::Daily, "Collect", "Watch ad: x2", 3.4f},
                         Case{WorldMap::Popup::Chest, "Open", "Watch ad: x3", 3.2f}}) {
        for (const bool ads : {true, false}) {
            // A new rig for each pass keeps the adverts switch and the popup of one pass out of
            // the next. The daily and the chest are both made ready, so either popup can be shown.
            MapRig m;
            WorldData::S->lastDailyDay = Progress::Today() - 1;
            WorldData::S->nextChest = 0.0;
            Ads::SetEnabled(ads);
            m.map->popup = c.popup;
            m.rig->Step(2);
            const float bar = Ui::Bar();
            const DrawItem* b = test::ButtonOf(c.button);
            ASSERT_NE(b, nullptr) << c.button;
            const float mx = W() / 2.0f;
            // With adverts the two buttons stand on either side of the middle with a gap of 0.3
            // bar: the plain one ends 0.15 bar left of it and the advert one starts 0.15 bar right
            // of it.
            if (ads) {
                ASSERT_NE(test::ButtonOf(c.advert), nullptr) << c.advert;
                EXPECT_NEAR(b->rect.x + b->rect.width, mx - 0.15f * bar, 0.01f) << c.button;
                EXPECT_NEAR(test::ButtonOf(c.advert)->rect.x, mx + 0.15f * bar, 0.01f) << c.advert;
            } else {
                // Without adverts the second button must be gone altogether, not just disabled,
                // and the remaining one is centred at the width given in the case.
                EXPECT_EQ(test::FindLabel(c.advert), nullptr) << c.advert;
                EXPECT_NEAR(b->rect.center().x, mx, 0.01f) << c.button;
                EXPECT_NEAR(b->rect.width, c.width * bar, 0.01f);
            }
        }
    }
}

// ---- Reward adverts ----

struct AdvertRig {
    // A frame of a quarter second turns the five seconds of an advert into about 20 steps, so the
    // limit of 40 in PlayThrough leaves twice the time needed.
    AdvertRig() : m({.frameStep = 0.25}) {
        // The tests read the advert's state through Juice, so it is created on the rig's host
        // before the first frame.
        Juice::Create(m.host);
        // A next chest time of zero lies in the past, so a chest is there to be opened from the
        // start.
        WorldData::S->nextChest = 0.0;
        m.rig->Step(1);
    }
    // Plays the advert's five seconds through.
    void PlayThrough() { ASSERT_TRUE(m.rig->StepUntil([] { return Juice::RewardWaiting(); }, 40)); }
    // Taps where the map chest stands on the sea.
    void TapMapChest() {
        const CityData* me = WorldData::Player();
        // The offset from the player's city has to match the place where the map puts its chest.
        // If the chest moved and this did not, the taps would land on open sea and the checks that
        // they open nothing would prove nothing.
        const Vec3 p = m.map->cam->WorldToScreenPoint(m.map->CityPos(*me) + Vec3{2.3f, -1.1f, 0.0f});
        test::TapGui({p.x, H() - p.y});
        m.rig->Step(2);
    }
    MapRig m;
};

TEST(WorldMapAdverts, TheChestAdvertPaysTripleOnlyWhenCollected) {
    AdvertRig a;
    // The payout depends on the treasure bonus and the captain's level. Both are pinned first, so
    // that a failure further down points to the advert and not to a changed starting world.
    ASSERT_EQ(Bonuses::TreasureMultiplier(), 1.0f);
    ASSERT_EQ(WorldData::S->captainLevel, 1);
    // At level 1 this makes 150 + 60 = 210 gold, so the tripled reward is 630 gold and 3 Pearls.
    const int chestGold = 150 + 60 * 1;
    a.m.map->popup = WorldMap::Popup::Chest;
    a.m.rig->Step(2);
    const int gold = WorldData::S->gold;
    const int pearls = PlayerWallet::Pearls();
    ASSERT_TRUE(test::Click("Watch ad: x3"));
    a.m.rig->Step(1);
    EXPECT_EQ(a.m.map->popup, WorldMap::Popup::None);
    EXPECT_TRUE(Juice::AdPlaying());
    a.PlayThrough();
    EXPECT_EQ(WorldData::S->gold, gold) << "nothing is paid before the reward is collected";
    // PlayThrough stops as soon as the reward waits; one more frame gives the Collect button a
    // chance to be drawn before the click looks for it.
    a.m.rig->Step(1);
    ASSERT_TRUE(test::Click("Collect"));
    a.m.rig->Step(1);
    EXPECT_EQ(WorldData::S->gold, gold + 3 * chestGold);
    EXPECT_EQ(PlayerWallet::Pearls(), pearls + 3 * 1);
    // Collecting the reward also uses up the chest, so it cannot be opened again for its plain 210
    // gold.
    EXPECT_FALSE(Progress::ChestHere());
}

TEST(WorldMapAdverts, TheMapChestCannotPayTwiceUnderTheAdvert) {
    AdvertRig a;
    const int chestGold = 150 + 60 * 1;
    a.m.map->popup = WorldMap::Popup::Chest;
    a.m.rig->Step(2);
    const int gold = WorldData::S->gold;
    ASSERT_TRUE(test::Click("Watch ad: x3"));
    a.m.rig->Step(1);

    // Taps on the chest under the playing advert and under "Reward unlocked!" open nothing.
    a.TapMapChest();
    EXPECT_EQ(a.m.map->popup, WorldMap::Popup::None);
    a.PlayThrough();
    a.TapMapChest();
    EXPECT_EQ(a.m.map->popup, WorldMap::Popup::None);
    EXPECT_EQ(WorldData::S->gold, gold);

    // The chest was opened meanwhile: the advert's reward finds none left to pay.
    Progress::OpenChest({0.0f, 0.0f}, 1);
    // This plain opening, with a factor of 1, pays its 210 gold at once. The Collect below must
    // then add neither another 210 nor the tripled 630, because the chest is looked for when the
    // reward is collected and not when the advert starts.
    ASSERT_EQ(WorldData::S->gold, gold + chestGold);
    a.m.rig->Step(1);
    ASSERT_TRUE(test::Click("Collect"));
    a.m.rig->Step(1);
    EXPECT_EQ(WorldData::S->gold, gold + chestGold);
}

TEST(WorldMapAdverts, TheDailyAdvertDoublesOnCollectAndASkipLeavesItWaiting) {
    AdvertRig a;
    // Five days without a claim put the streak back to day 1, which is worth 300 gold whatever
    // streak was stored.
    WorldData::S->lastDailyDay = Progress::Today() - 5;
    a.m.map->popup = WorldMap::Popup::Daily;
    a.m.rig->Step(2);
    const int gold = WorldData::S->gold;
    ASSERT_TRUE(test::Click("Watch ad: x2"));
    a.m.rig->Step(2);
    EXPECT_EQ(a.m.map->popup, WorldMap::Popup::None);
    ASSERT_TRUE(test::Click("Skip (no reward)"));
    a.m.rig->Step(1);
    EXPECT_EQ(WorldData::S->gold, gold);
    // A skipped advert must not use up the day: the popup has closed, yet the claim is still open
    // for the next Show.
    EXPECT_TRUE(Progress::DailyWaiting());

    // The next Show offers it again; the advert pays twice day 1's 300 gold, once.
    a.m.map->Hide();
    a.m.map->Show();
    ASSERT_EQ(a.m.map->popup, WorldMap::Popup::Daily);
    a.m.rig->Step(2);
    ASSERT_TRUE(test::Click("Watch ad: x2"));
    a.m.rig->Step(1);
    a.PlayThrough();
    a.m.rig->Step(1);
    ASSERT_TRUE(test::Click("Collect"));
    a.m.rig->Step(1);
    // The balance was taken before the skipped advert, so exactly 600 more shows both that the
    // skip paid nothing and that the second advert paid twice 300 a single time.
    EXPECT_EQ(WorldData::S->gold, gold + 600);
    EXPECT_FALSE(Progress::DailyWaiting());
}

// ---- Vacation ----

TEST(WorldMapVacation, TheDayPickerStopsAtTwoAndFourteenAndKeepsItsChoice) {
    MapRig m;
    // With true, DebugVacation opens the planner; with false, it starts a vacation at once, as the
    // last vacation test shows.
    m.map->DebugVacation(true);
    m.rig->Step(2);
    ASSERT_NE(test::FindLabel("7 days"), nullptr);
    // Five clicks go from 7 days to 2. The sixth still finds the button's label, so the click
    // itself succeeds, but the number must stay at 2.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(test::Click("-"));
        m.rig->Step(1);
    }
    EXPECT_EQ(m.map->vacationDays, 2);
    EXPECT_FALSE(test::Live("-"));
    EXPECT_TRUE(test::Live("+"));
    test::Click("-");
    m.rig->Step(1);
    EXPECT_EQ(m.map->vacationDays, 2);
    // From 2 to 14 takes twelve clicks; the thirteenth tries the upper bound.
    for (int i = 0; i < 13; ++i) {
        test::Click("+");
        m.rig->Step(1);
    }
    EXPECT_EQ(m.map->vacationDays, 14);
    EXPECT_FALSE(test::Live("+"));

    // Closing and reopening the planner must bring back the 14 days chosen and not the 7 it first
    // showed.
    m.map->popup = WorldMap::Popup::None;
    m.rig->Step(1);
    m.map->DebugVacation(true);
    m.rig->Step(2);
    EXPECT_NE(test::FindLabel("14 days"), nullptr);
}

TEST(WorldMapVacation, PlanningAnnouncesAndThePendingPlanCanBeCancelled) {
    MapRig m;
    m.map->DebugVacation(true);
    m.rig->Step(2);
    // Two clicks lower the 7 days to 5, so the message and the screen below have to show the
    // player's choice and not the default.
    ASSERT_TRUE(test::Click("-"));
    m.rig->Step(1);
    ASSERT_TRUE(test::Click("-"));
    m.rig->Step(1);
    ASSERT_TRUE(test::Click("Start in 24 hours"));
    m.rig->Step(2);
    EXPECT_EQ(m.map->popup, WorldMap::Popup::None);
    EXPECT_TRUE(Vacation::Pending());
    EXPECT_EQ(m.map->message, "Vacation planned: you'll be protected for 5 days, starting in 24 hours.");

    m.map->DebugVacation(true);
    m.rig->Step(2);
    const DrawItem* text = DrawList::Last().FindTextContaining("</b> and lasts <b>5 days</b>.\nYou can still play normally");
    ASSERT_NE(text, nullptr);
    // An rfind from position 0 that returns 0 means the text starts with these words. A few frames
    // have passed since planning, so slightly less than 24 hours remain and the countdown, rounded
    // down, reads 23h 59m.
    EXPECT_EQ(text->text.rfind("Your vacation starts in <b>23h 59m</b>", 0), 0u) << text->text;
    ASSERT_TRUE(test::Click("Cancel vacation"));
    m.rig->Step(1);
    EXPECT_FALSE(Vacation::Pending());
    EXPECT_EQ(m.map->popup, WorldMap::Popup::None);
}

TEST(WorldMapVacation, AReturnedExpeditionUnderTheVacationScreenDoesNotSwallowComeBackEarly) {
    MapRig m;
    WorldSave& s = *WorldData::S;
    // The island nearest the middle of the sea, where the camera can centre on it.
    int island = -1;
    float best = 1.0e9f;
    const Vec3 middle = WorldMap::Origin + Vec3{27.0f, 18.0f, 0.0f};
    for (int i = 0; i < static_cast<int>(s.npcs.size()); ++i) {
        if (s.npcs[static_cast<std::size_t>(i)].kind != NpcKind::TreasureIsland) continue;
        const Vec3 d = m.map->NpcPos(i) - middle;
        // The distance is the sum of both axes, which is enough to rank the islands. An island
        // near the edge might not do, because the camera may not be able to centre on it.
        const float far = std::abs(d.x) + std::abs(d.y);
        if (far < best) best = far, island = i;
    }
    ASSERT_GE(island, 0);
    NpcData& n = s.npcs[static_cast<std::size_t>(island)];
    n.exploring = true;
    // A ready time one second ago makes the expedition a returned one, so a tap on the island
    // would collect its chest.
    n.readyAt = WorldData::Now() - 1.0;
    const double now = WorldData::Now();
    // The vacation is written straight into the save, begun ten seconds ago and with three days
    // left, so the vacation screen is up without the 24 hours of waiting.
    s.vacationStart = now - 10.0;
    s.vacationEnd = now + 3.0 * 86400.0;
    ASSERT_TRUE(Vacation::Active());

    // Put the island's chest right under the button's centre.
    const float bar = Ui::Bar();
    // The vacation screen is 4.2 bar high and centred, and its button starts 1.1 bar above the
    // lower edge and is 0.85 bar high. The button's centre therefore lies 1.425 bar below the
    // middle of the screen.
    const float h = 4.2f * bar;
    const float buttonY = (H() - h) / 2.0f + h - 1.1f * bar + 0.425f * bar;
    m.Look(m.map->NpcPos(island));
    m.rig->Step(1);
    // The orthographic size is half the visible height in world units, so this is pixels per unit:
    // with a height of 720 and a size of 9 it would be 40.
    const float ppt = H() / (2.0f * m.map->cam->orthographicSize);
    const Vec3 at = m.map->cam->WorldToScreenPoint(m.map->NpcPos(island));
    // Moving the camera right shifts the island left on the screen, so the pixel distance to the
    // wanted spot, divided by the pixels per unit, is added to the camera. The wanted y is H() -
    // buttonY because this axis counts from the bottom.
    m.map->camPos.x += (at.x - W() / 2.0f) / ppt;
    m.map->camPos.y += (at.y - (H() - buttonY)) / ppt;
    m.map->ApplyCamera();
    m.rig->Step(2);
    // The position is measured again after the move. Without this check a camera held back at the
    // edge of the sea would leave the island elsewhere, and the test would pass without button and
    // chest overlapping.
    const Vec3 q = m.map->cam->WorldToScreenPoint(m.map->NpcPos(island));
    ASSERT_NEAR(q.x, W() / 2.0f, 2.0f) << "the camera could not bring the island under the button";
    ASSERT_NEAR(H() - q.y, buttonY, 2.0f);

    ASSERT_TRUE(test::Click("Come back early"));
    m.rig->Step(2);
    EXPECT_FALSE(Vacation::Active());
    EXPECT_EQ(m.map->message, "Welcome back, Captain! Your towers are awake again.");
    // The single tap hit both the button and the island. The expedition still marked as exploring
    // shows that the map below did not take it as well.
    EXPECT_TRUE(s.npcs[static_cast<std::size_t>(island)].exploring) << "the chest under the screen took the tap";
}

// ---- Clan spoils ----

// Spoils wait uncollected for as long as the player likes; adding to a
// count at its bound stays at the bound (a stored 2^31 - 1 used to wrap
// negative and lose them).
TEST(WorldMapPopups, ClanSpoilsAddUpToTheirBoundAndNoFurther) {
    MapRig m;
    WorldSave& s = *WorldData::S;
    // The bound is read from WorldData, so the cases move along with it. In the second case the
    // gold goes 550 past the bound and is held there, while the 12 Pearls still fit and end at max
    // - 88: the two counts are limited separately.
    const int max = WorldData::MaxClanSpoils;
    const struct {
        int stored;
        int gold, pearls;
        int expectedGold, expectedPearls;
    } cases[] = {
        {5, 650, 12, 655, 17},
        {max - 100, 650, 12, max, max - 88},
        {max, 1, 1, max, max},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        s.clanSpoilsGold = c.stored;
        s.clanSpoilsPearls = c.stored;
        m.map->AddClanSpoils(c.gold, c.pearls);
        EXPECT_EQ(s.clanSpoilsGold, c.expectedGold);
        EXPECT_EQ(s.clanSpoilsPearls, c.expectedPearls);
    }
}

TEST(WorldMapPopups, ClanSpoilsPayAndSaveOnce) {
    MapRig m;
    WorldSave& s = *WorldData::S;
    s.clanSpoilsGold = 1234;
    s.clanSpoilsPearls = 7;
    const CityData* me = WorldData::Player();
    // The spoils lie at the Catch of the player's own clan, so the camera has to look there before
    // the label can be found and tapped.
    m.Look(m.map->CatchPos(me->clan));
    m.rig->Step(2);
    const DrawItem* label = test::FindLabel("Clan spoils 1,234");
    ASSERT_NE(label, nullptr);
    const int gold = s.gold;
    const int pearls = PlayerWallet::Pearls();
    // The tap aims 1.6 units above the Catch. The point is kept and used again further down to tap
    // the same place once the spoils are gone.
    const Vec3 p = m.map->cam->WorldToScreenPoint(m.map->CatchPos(me->clan) + Vec3{0.0f, 1.6f, 0.0f});
    test::TapGui({p.x, H() - p.y});
    m.rig->Step(1);
    EXPECT_EQ(s.gold, gold + 1234);
    EXPECT_EQ(PlayerWallet::Pearls(), pearls + 7);
    EXPECT_EQ(s.clanSpoilsGold, 0);
    EXPECT_EQ(s.clanSpoilsPearls, 0);
    // The emptied count must already be in the saved text. Otherwise loading the game again after
    // the payout would bring the spoils back.
    EXPECT_NE(WorldData::SavedJson().find("\"clanSpoilsGold\":0,"), std::string::npos);
    m.rig->Step(1);
    EXPECT_EQ(test::FindLabel("Clan spoils 1,234"), nullptr);
    test::TapGui({p.x, H() - p.y});
    m.rig->Step(1);
    EXPECT_EQ(s.gold, gold + 1234);
}

// ---- Goals ----

TEST(WorldMapPopups, GoalsShowTheirProgressAndAClaimBringsTheNextGoal) {
    MapRig m;
    WorldSave& s = *WorldData::S;
    // A new world's slots hold the first three goals of the sequence.
    ASSERT_EQ(s.goals, (std::vector<int>{0, 1, 2}));
    // Progress counts from the value the statistic had when the goal was given, so adding 3 to
    // that start gives 3/3 whatever the statistic holds.
    s.stats[static_cast<std::size_t>(Stat::TowersBuilt)] = s.goalStart[0] + 3;
    m.map->popup = WorldMap::Popup::Goals;
    m.rig->Step(2);
    EXPECT_NE(test::FindLabel("Goals   Captain Lv 1 \u00b7 0/" + std::to_string(Progress::XpToNext(1)) + " XP"), nullptr);
    for (const char* text : {"Build 3 towers", "Collect gold 3 times", "Train 40 ships", "3/3"}) {
        EXPECT_NE(test::FindLabel(text), nullptr) << text;
    }
    EXPECT_NE(test::FindLabel("CLAIM!"), nullptr);
    EXPECT_NE(test::FindLabel("in progress"), nullptr);
    const int gold = s.gold;
    ASSERT_TRUE(test::Click("CLAIM!"));
    m.rig->Step(2);
    EXPECT_EQ(s.gold, gold + 300);
    EXPECT_EQ(m.map->popup, WorldMap::Popup::Goals) << "the popup stays open";
    // Row 3 of the sequence takes the claimed slot.
    EXPECT_NE(test::FindLabel("Upgrade buildings 2 times"), nullptr);
    EXPECT_EQ(test::FindLabel("Build 3 towers"), nullptr);
    // The other two goals are unfinished and the new one starts from the present count, so no
    // claim button may remain.
    EXPECT_EQ(test::FindLabel("CLAIM!"), nullptr);
}

// ---- Weekly event ----

TEST(WorldMapPopups, EventMilestonesClaimOnceAndSpellsSayTheyWereAdded) {
    MapRig m;
    Juice::Create(m.host);
    // With 900 points the milestones at 300 and 800 are reached, and the others lack 1500 - 900 =
    // 600, 2500 - 900 = 1600 and 4000 - 900 = 3100.
    m.map->DebugEvent(900);
    m.rig->Step(2);
    ASSERT_EQ(m.map->popup, WorldMap::Popup::Event);
    // Milestones at 300, 800, 1500, 2500 and 4000 points.
    for (const char* text : {"300 pts", "800 pts", "1,500 pts", "4,000 pts", "600 to go", "1,600 to go", "3,100 to go",
                             "10 Pearls", "Minor Tide", "25 Pearls + Lucky Nets", "50 Pearls + Greater Tide"}) {
        EXPECT_NE(test::FindLabel(text), nullptr) << text;
    }
    EXPECT_FALSE(test::Live("600 to go"));
    const int gold = WorldData::S->gold;
    const int pearls = PlayerWallet::Pearls();
    ASSERT_TRUE(test::Click("Claim"));
    m.rig->Step(2);
    EXPECT_EQ(WorldData::S->gold, gold + Events::GoldReward());
    EXPECT_NE(test::FindLabel("Claimed"), nullptr);
    // The first milestone now reads "Claimed", so the same label leads to the second one, which
    // pays 10 Pearls.
    ASSERT_TRUE(test::Click("Claim"));
    m.rig->Step(2);
    EXPECT_EQ(PlayerWallet::Pearls(), pearls + 10);
    const auto spellAdded = [] {
        return std::count_if(Juice::I->floaters.begin(), Juice::I->floaters.end(),
                             [](const Juice::Floater& f) { return f.text == "Spell added!"; });
    };
    EXPECT_EQ(spellAdded(), 0) << "gold and Pearls need no spell note";
    EXPECT_EQ(test::FindLabel("Claim"), nullptr);

    // The points are raised directly to the third milestone's 1500. Its reward is a spell, so this
    // claim is the one that must add exactly one note.
    WorldData::S->eventPoints = 1500;
    m.rig->Step(2);
    const int minor = WorldData::S->spells[static_cast<std::size_t>(Spell::ResetMinor)];
    ASSERT_TRUE(test::Click("Claim"));
    m.rig->Step(2);
    EXPECT_EQ(WorldData::S->spells[static_cast<std::size_t>(Spell::ResetMinor)], minor + 1);
    EXPECT_EQ(spellAdded(), 1);
}

// The reward names and set bonuses sit in fixed one-line boxes; with the real
// font a long one must shrink to fit, not wrap into a second line that the box
// cuts off. Checked at the usual window and at a narrow one.
TEST(WorldMapPopups, MilestoneRewardsAndSetBonusesFitTheirBoxes) {
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{900, 600}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The real font is loaded because the fit depends on its letter widths.
        MapRig m({.width = w, .height = h, .font = true});
        m.map->DebugEvent(0);
        m.rig->Step(2);
        ASSERT_EQ(m.map->popup, WorldMap::Popup::Event);
        // The texts come from the game's own tables, so a milestone or relic set added later is
        // checked here without a change to the test.
        for (int k = 0; k < static_cast<int>(Events::Milestones.size()); ++k) {
            EXPECT_TRUE(test::TextFits(Events::MilestoneText(k))) << Events::MilestoneText(k);
        }
        m.map->popup = WorldMap::Popup::None;
        m.map->DebugCodex(true);
        m.rig->Step(2);
        ASSERT_EQ(m.map->popup, WorldMap::Popup::Codex);
        for (int k = 0; k < static_cast<int>(Relics::Sets.size()); ++k) {
            const std::string name(Relics::Sets[static_cast<std::size_t>(k)].bonus);
            // The search needs the text exactly as drawn: a completed set shows its bonus in
            // colour, an incomplete one puts "Set bonus: " before it.
            const std::string bonus =
                Relics::Count(k) == Relics::PerSet ? "<color=#9ff7c8>" + name + "</color>" : "Set bonus: " + name;
            EXPECT_TRUE(test::TextFits(bonus)) << bonus;
        }
    }
}

TEST(WorldMapPopups, TheEventShopSpendsPointsAndShowsWhatIsSoldOut) {
    MapRig m;
    m.map->DebugEvent(560);
    WorldData::S->eventBought[1] = 2;  // both Lucky Nets of the week bought
    m.rig->Step(2);
    EXPECT_NE(test::FindLabel("250 pts \u00b7 3 left"), nullptr);
    EXPECT_NE(test::FindLabel("sold out this week"), nullptr);
    EXPECT_EQ(test::FindLabel("300 pts \u00b7 0 left"), nullptr);
    EXPECT_NE(test::FindLabel("Event shop  \u00b7  spend points (they reset on Monday)"), nullptr);
    // The item boxes in their order: Minor Tide spell, Lucky Nets spell, 2 hours of gold, a missing relic.
    std::vector<const DrawItem*> boxes;
    const float bar = Ui::Bar();
    // The item boxes carry no text of their own, so they are picked out by kind and size. The
    // pointers refer to the last drawn frame and are read before the next Step.
    for (const DrawItem& item : DrawList::Last().items) {
        if (item.element == GuiElement::Button && item.kind == DrawKind::Box && item.text.empty() &&
            item.rect.height > 0.8f * bar && item.rect.width > 2.0f * bar &&
            (boxes.empty() || boxes.back()->rect.x != item.rect.x)) {
            boxes.push_back(&item);  // a button's fill and frame share its rect: once each
        }
    }
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_TRUE(boxes[0]->enabled);
    EXPECT_FALSE(boxes[1]->enabled) << "sold out";
    EXPECT_TRUE(boxes[2]->enabled);
    // The relic's 900 points are more than the 560 at hand, so this box is off for lack of points,
    // while the second is off because its weekly stock is used up.
    EXPECT_FALSE(boxes[3]->enabled) << "900 points";
    const int minor = WorldData::S->spells[static_cast<std::size_t>(Spell::ResetMinor)];
    test::TapGui(boxes[0]->rect.center());
    m.rig->Step(2);
    // Buying spends the points themselves: 560 - 250 = 310.
    EXPECT_EQ(WorldData::S->eventPoints, 310);
    EXPECT_EQ(WorldData::S->spells[static_cast<std::size_t>(Spell::ResetMinor)], minor + 1);
    EXPECT_NE(test::FindLabel("250 pts \u00b7 2 left"), nullptr);
}

TEST(WorldMapVacation, TheToursVacationStartsAtOnceAndShowsTheVacationScreen) {
    MapRig m;
    m.map->DebugVacation(true);
    EXPECT_EQ(m.map->popup, WorldMap::Popup::Vacation);
    // This start skips the planner and its 24 hours of notice: the popup closes and the vacation
    // is active before another frame runs.
    m.map->DebugVacation(false);
    EXPECT_EQ(m.map->popup, WorldMap::Popup::None);
    EXPECT_TRUE(Vacation::Active());
    m.rig->Step(2);
    EXPECT_NE(test::FindLabel("On vacation"), nullptr);
    // Five days less the two frames since.
    EXPECT_NE(DrawList::Last().FindTextContaining("Your city is protected for <b>4d 23h</b> more."), nullptr);
    EXPECT_TRUE(test::Live("Come back early"));
}

}  // namespace
}  // namespace qv
