/*
 * Drives the overlay that draws flying reward icons, floating texts, the level-up banner and a
 * simulated advert. Most tests call a static entry, advance the virtual clock by frames of 1/64 s,
 * then read the overlay's own fields or the items drawn in the last frame. The first frame of a
 * rig carries no time, so timed tests spend one extra frame before they count. A click or tap
 * takes effect in the frame after it, which is why a Step follows before the result is checked.
 * The tests at the end run on a map rig instead, where game actions float their longest texts and
 * each drawn frame is measured against the screen.
 */
#include "app/juice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <string>
#include <vector>

#include "app/ads.h"
#include "app/ui.h"
#include "audio/sound.h"
#include "overlay_fixture.h"
#include "platform/format.h"
#include "platform/gui.h"
#include "platform/prefs.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "world/npc_data.h"
#include "world/shop.h"
#include "world/world_data.h"
#include "worldmap/map_fixture.h"
#include "worldmap/world_map.h"
#include "worldmap/world_map_rally.h"

namespace qv::test {
namespace {

class JuiceTest : public OverlayTest {
protected:
    // The base SetUp must run first, because it makes the host that the overlay is created on. The
    // fatal assertion stops a test here rather than at its first use of a null pointer.
    void SetUp() override {
        OverlayTest::SetUp();
        Juice::Create(host);
        ASSERT_NE(Juice::I, nullptr);
        juice = Juice::I;
    }
    int Flyers(bool pearl) const {
        int n = 0;
        for (const Juice::Flyer& f : juice->flyers) n += f.pearl == pearl ? 1 : 0;
        return n;
    }
    // Compares the whole text and returns the first match. The pointer leads into the overlay's
    // live list, so use it before the next Step, Float or clear; null means that no such text is
    // floating.
    const Juice::Floater* FloaterWith(const std::string& text) const {
        for (const Juice::Floater& f : juice->floaters)
            if (f.text == text) return &f;
        return nullptr;
    }
    // Not owned: the overlay lives on the host, and this pointer is dead once Destroy has taken
    // effect.
    Juice* juice = nullptr;
};

// Flyer counts and the floated amounts: n = clamp(gold / 120 + 3, 4, 14) and
// clamp(pearls / 5 + 2, 3, 10).
struct RewardCase {
    // Integer division comes before the clamp: 1300 gold gives 10 + 3 = 13 icons, 5000 gives 41 +
    // 3 = 44, cut to 14, and 50 gives 0 + 3, raised to 4. An amount of zero skips the formula and
    // sends no icons at all, so the minimum does not apply to it.
    int gold, pearls;
    int goldFlyers, pearlFlyers;
    const char* goldText;
    const char* pearlText;
    // -0.3 when the Pearls come alone, the place the gold text would take. With gold as well it is
    // +0.25, which puts the two texts 0.55 bars apart.
    float pearlDy;  // the Pearl text's offset from `from`, in bars
};

// JuiceTest is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class JuiceRewardTest : public JuiceTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(JuiceRewardTest, FliesTheRightNumberOfIconsAndFloatsTheAmounts) {
    const RewardCase& c = GetParam();
    const Vec2 from{400, 300};
    Juice::Reward(from, c.gold, c.pearls);
    EXPECT_EQ(Flyers(false), c.goldFlyers);
    EXPECT_EQ(Flyers(true), c.pearlFlyers);
    // A null text in the case means that the amount must float nothing; the size check further
    // down proves that no other text slipped in.
    if (c.goldText) {
        const Juice::Floater* f = FloaterWith(c.goldText);
        ASSERT_NE(f, nullptr);
        EXPECT_FLOAT_EQ(f->pos.y, from.y - 0.3f * Bar());
        EXPECT_FLOAT_EQ(f->life, 1.5f);
    }
    if (c.pearlText) {
        const Juice::Floater* f = FloaterWith(c.pearlText);
        ASSERT_NE(f, nullptr);
        EXPECT_FLOAT_EQ(f->pos.y, from.y + c.pearlDy * Bar());
        EXPECT_FLOAT_EQ(f->life, 1.6f);
    }
    EXPECT_EQ(juice->floaters.size(), static_cast<size_t>((c.goldText ? 1 : 0) + (c.pearlText ? 1 : 0)));
    // Delays: gold 0.045 i, Pearls 0.15 + 0.06 i.
    int g = 0, p = 0;
    // The index in each delay counts icons of one kind only, so g and p advance separately and the
    // two kinds may be mixed in the list, as long as each keeps its own order. The third Pearl,
    // for example, waits 0.15 + 0.06 * 2 = 0.27 s.
    for (const Juice::Flyer& f : juice->flyers) {
        if (f.pearl) {
            EXPECT_FLOAT_EQ(f.delay, 0.15f + 0.06f * static_cast<float>(p++));
            EXPECT_EQ(f.icon, "icon_pearl");
        } else {
            EXPECT_FLOAT_EQ(f.delay, 0.045f * static_cast<float>(g++));
            EXPECT_EQ(f.icon, "icon_gold");
        }
        // The flight time is not fixed by the amounts, so only its range is checked.
        EXPECT_GE(f.dur, 0.65f);
        EXPECT_LE(f.dur, 0.85f);
    }
}

// The rows cover both ends of each clamp, one value between them, both currencies together and an
// empty reward.
INSTANTIATE_TEST_SUITE_P(Amounts, JuiceRewardTest,
                         ::testing::Values(RewardCase{50, 0, 4, 0, "+50", nullptr, 0},
                                           RewardCase{1300, 0, 13, 0, "+1,300", nullptr, 0},
                                           RewardCase{5000, 0, 14, 0, "+5,000", nullptr, 0},
                                           RewardCase{0, 7, 0, 3, nullptr, "+7 Pearls", -0.3f},
                                           RewardCase{0, 100, 0, 10, nullptr, "+100 Pearls", -0.3f},
                                           RewardCase{240, 12, 5, 4, "+240", "+12 Pearls", 0.25f},
                                           RewardCase{0, 0, 0, 0, nullptr, nullptr, 0}),
                         [](const auto& info) {
                             // gtest needs unique names of letters, digits and underscores, so two
                             // rows with equal amounts would clash. The row of 240 and 12 becomes
                             // gold240_pearls12.
                             return "gold" + std::to_string(info.param.gold) + "_pearls" + std::to_string(info.param.pearls);
                         });

TEST_F(JuiceTest, FlyersHeadForTheWalletMarksOrTheCornerWithoutThem) {
    const float bar = Bar();
    Juice::Reward(Vec2{600, 400}, 100, 10);
    for (const Juice::Flyer& f : juice->flyers) {
        // Nothing has marked a wallet counter yet, so the targets are fixed points near the top
        // left corner, measured in bars.
        const Vec2 expected = f.pearl ? Vec2{2.8f * bar, 0.42f * bar} : Vec2{0.55f * bar, 0.42f * bar};
        EXPECT_EQ(f.to, expected);
        // Starts within a quarter of 1.1 bars of `from`; the bend bows upwards (smaller y).
        EXPECT_LE(Vec2::Distance(f.from, Vec2{600, 400}), 0.25f * 1.1f * bar + 0.01f);
        EXPECT_LE(f.bend.y, 400 + 1.1f * bar - 0.8f * bar + 0.01f);
    }
    // The first reward's flyers still aim at the corner and would fail the loop below, which goes
    // over the whole list.
    juice->flyers.clear();
    juice->floaters.clear();

    // With the wallet drawn, the flyers go to the centres of its counters.
    Ui::Mark("hud_gold", Rect{100, 10, 80, 30});
    Ui::Mark("hud_pearl", Rect{300, 10, 60, 30});
    Juice::Reward(Vec2{600, 400}, 100, 10);
    // Centres of the marked boxes: 100 + 80 / 2 = 140 and 300 + 60 / 2 = 330 across, 10 + 30 / 2 =
    // 25 down.
    for (const Juice::Flyer& f : juice->flyers) EXPECT_EQ(f.to, f.pearl ? (Vec2{330, 25}) : (Vec2{140, 25}));
}

TEST_F(JuiceTest, ArrivalsFlashTheirCounterAndChime) {
    Ui::Mark("hud_gold", Rect{100, 10, 80, 30});
    Juice::Reward(Vec2{600, 400}, 10, 0);  // 4 gold flyers
    ASSERT_EQ(juice->flyers.size(), 4u);
    float last = 0;
    // The last arrival is the largest sum of delay and flight, not necessarily that of the flyer
    // with the longest delay, since flight times differ.
    for (const Juice::Flyer& f : juice->flyers) last = std::max(last, f.delay + f.dur);
    // Arrived flyers go one by one; none outlives its delay + flight by more than a frame.
    int frames = 0;
    // With four icons the last lands by 0.135 + 0.85 = 0.985 s, about 63 frames. The limit of 200
    // only keeps a flyer that never lands from hanging the test.
    while (!juice->flyers.empty() && frames < 200) {
        // No screen draws the wallet in this rig, so the test marks the counter itself before each
        // frame.
        Ui::Mark("hud_gold", Rect{100, 10, 80, 30});
        Step();
        ++frames;
    }
    EXPECT_TRUE(juice->flyers.empty());
    // Two frames of slack: one for the first frame, which has no time, and one because an arrival
    // is only noticed at the next whole frame.
    EXPECT_LE(static_cast<float>(frames) * Frame, last + 2 * Frame);
    EXPECT_GT(juice->goldFlash, 0.0f);
    EXPECT_LE(juice->goldFlash, Juice::FlashLength);
    // No Pearl flew, so the other counter must stay dark.
    EXPECT_LE(juice->pearlFlash, 0.0f);
    // The flash is drawn over the gold counter in its colour, at half of k = 4 x the time left.
    const DrawItem* ring = nullptr;
    // The flash has no name to look up, so it is recognised by the overlay's depth and its exact
    // gold colour.
    for (const DrawItem& item : DrawList::Last().items)
        if (item.depth == -60 && item.color.r == 1.0f && item.color.g == 0.85f && item.color.b == 0.3f) ring = &item;
    ASSERT_NE(ring, nullptr);
    EXPECT_NEAR(ring->color.a, 0.5f * 4.0f * juice->goldFlash, 1e-4f);
    EXPECT_NEAR(ring->rect.center().x, 140.0f, 0.01f);
    EXPECT_NEAR(ring->rect.center().y, 25.0f, 0.01f);
}

TEST_F(JuiceTest, FreshTextsAtOnePlaceStackDownwardsByHalfABar) {
    const float step = 0.5f * Bar();
    const Vec2 at{500, 200};
    // No frame runs between these calls, so every earlier text is still fresh when the next one
    // looks for its place.
    Juice::Float("one", at, Color{1, 1, 1, 1}, 1.0f);
    Juice::Float("two", at, Color{1, 1, 1, 1}, 1.0f);
    Juice::Float("three", at + Vec2{Bar(), 0}, Color{1, 1, 1, 1}, 1.0f);  // still "near": within 2.5 bars across
    // Three bars across is beyond the 2.5 that count as near, so this text keeps the height it was
    // given.
    Juice::Float("apart", at + Vec2{3 * Bar(), 0}, Color{1, 1, 1, 1}, 1.0f);
    ASSERT_EQ(juice->floaters.size(), 4u);
    EXPECT_FLOAT_EQ(juice->floaters[0].pos.y, at.y);
    EXPECT_FLOAT_EQ(juice->floaters[1].pos.y, at.y + step);
    EXPECT_FLOAT_EQ(juice->floaters[2].pos.y, at.y + 2 * step);
    EXPECT_FLOAT_EQ(juice->floaters[3].pos.y, at.y);

    // Once the first texts are past 60 % of their lives, a new one takes the top place again.
    Step(40);  // 0.625 s
    Juice::Float("later", at, Color{1, 1, 1, 1}, 1.0f);
    EXPECT_FLOAT_EQ(juice->floaters.back().pos.y, at.y);

    // At most six steps down.
    juice->floaters.clear();
    // Without the limit the ninth text, x8, would sit eight steps down; it ends at six, sharing
    // its place with an earlier one.
    for (int i = 0; i < 9; ++i) Juice::Float("x" + std::to_string(i), at, Color{1, 1, 1, 1}, 2.0f);
    EXPECT_FLOAT_EQ(juice->floaters.back().pos.y, at.y + 6 * step);
}

TEST_F(JuiceTest, TextsRiseFadeAndGo) {
    const float bar = Bar();
    Juice::Float("+5", Vec2{500, 300}, Color{0.2f, 0.4f, 0.6f, 1}, 1.0f);
    Step(1);  // the first frame has no time
    Step(48);  // t = 0.75 s, c = 0.75: alpha 1 - 0.05 / 0.3
    const DrawItem* text = nullptr;
    // The text is drawn twice, as a shadow and in its own colour. Its red of 0.2 tells it from the
    // darker shadow.
    for (const DrawItem& item : DrawList::Last().items)
        if (item.text == "+5" && item.color.r > 0.1f) text = &item;
    ASSERT_NE(text, nullptr);
    // The point rises by 0.9 bars over the whole life, 0.675 bars at three quarters of it, and the
    // box starts 0.3 bars above that point and 3 bars to its left.
    EXPECT_NEAR(text->rect.y, 300 - 0.9f * bar * 0.75f - 0.3f * bar, 0.01f);
    EXPECT_NEAR(text->rect.x, 500 - 3 * bar, 0.01f);
    EXPECT_NEAR(text->color.a, 1.0f - 0.05f / 0.3f, 1e-4f);
    // 48 + 17 = 65 frames make 1.016 s, just over the life of 1 s.
    Step(17);  // past its life
    EXPECT_TRUE(juice->floaters.empty());
}

TEST_F(JuiceTest, TheLevelUpBannerPopsSettlesFadesAndEndsAfter3Point2Seconds) {
    const float bar = Bar();
    Juice::LevelUp(5, 100, 2);
    EXPECT_EQ(juice->bannerLevel, 5);
    EXPECT_EQ(juice->bannerT, 0.0f);
    // The reward flies from the middle of the screen.
    ASSERT_FALSE(juice->flyers.empty());
    // Looks the banner up afresh in the last drawn frame, as each Step replaces the list; -1
    // stands for no banner drawn.
    auto fontAt = [&]() -> int {
        const DrawItem* t = DrawList::Last().FindText("Captain Level 5!");
        return t ? t->fontSize : -1;
    };
    Step(1);  // t = 0 (first frame)
    Step(8);  // t = 0.125: a = 0.4 + 0.7 * 0.5 = 0.75
    EXPECT_FLOAT_EQ(juice->bannerT, 0.125f);
    // The size is 0.6 bars times a, where a grows from 0.4 to 1.1 in the first quarter second.
    // Rounding matches the whole font size that is drawn.
    EXPECT_EQ(fontAt(), static_cast<int>(std::lround(0.6f * bar * 0.75f)));
    Step(12);  // t = 0.3125: a = 1.1 - 0.1 * (0.0625 / 0.15)
    // After the pop, a falls from 1.1 back to 1 within 0.15 s; here it is about 1.058.
    EXPECT_EQ(fontAt(), static_cast<int>(std::lround(0.6f * bar * (1.1f - 0.1f * (0.0625f / 0.15f)))));
    Step(100);  // t = 1.875: a = 1, full colour
    EXPECT_EQ(fontAt(), static_cast<int>(std::lround(0.6f * bar)));

    // A second level-up restarts it with the new level.
    Juice::LevelUp(6, 0, 0);
    // The first banner was still showing at 1.875 s. Its clock must go back to zero, or the new
    // level would get only the rest of the old time.
    EXPECT_EQ(juice->bannerT, 0.0f);
    Step(1);
    ASSERT_NE(DrawList::Last().FindText("Captain Level 6!"), nullptr);
    // The clock already runs this time, so the single step before counts too: 1 + 191 = 192 frames
    // are exactly 3 s.
    Step(191);  // t = 3.0: fade f = 1 - 2 * 0.3 = 0.4
    const DrawItem* front = nullptr;
    for (const DrawItem& item : DrawList::Last().items)
        if (item.text == "Captain Level 6!" && item.color.r > 0.5f) front = &item;
    ASSERT_NE(front, nullptr);
    EXPECT_NEAR(front->color.a, 0.4f, 1e-4f);
    Step(13);  // t = 3.203: over
    EXPECT_EQ(juice->bannerT, -1.0f);
    Step(1);
    // Checked one frame after the banner ended, since the frame that ends it need not be the first
    // one drawn without it.
    EXPECT_EQ(DrawList::Last().FindText("Captain Level 6!"), nullptr);
}

TEST_F(JuiceTest, EverythingRunsOnUnscaledTimeAlsoAtTimeScaleZero) {
    // Set before anything starts, so the text, the banner and the advert all live entirely under a
    // stopped game clock.
    Time::SetTimeScale(0.0f);
    Juice::Float("paused", Vec2{100, 100}, Color{1, 1, 1, 1}, 0.5f);
    Juice::LevelUp(2, 0, 0);
    Juice::PlayTestAd([] {});
    Step(1);
    Step(64);
    EXPECT_TRUE(juice->floaters.empty());
    EXPECT_FLOAT_EQ(juice->bannerT, 1.0f);
    // One second of real frames has passed: the 0.5 s text is gone, the banner stands at 1 s and
    // the advert has 5 - 1 = 4 s left.
    EXPECT_FLOAT_EQ(juice->adLeft, 4.0f);
}

// --- The simulated advert.

TEST_F(JuiceTest, TheAdvertCountsDownFiveSecondsThenPaysOnceOnCollect) {
    int paid = 0;
    Ads::ShowRewarded([&] { ++paid; });
    EXPECT_TRUE(Juice::AdPlaying());
    // Availability goes at once, before any frame has run, so a second request in the same frame
    // finds the advert taken.
    EXPECT_FALSE(Ads::RewardAvailable());
    Step(1);
    // The label shows the seconds left rounded up, so 5 appears only at the full length and 4
    // stays until exactly 3 s remain.
    ASSERT_NE(FindLabel("Test ad  ·  5"), nullptr);
    ASSERT_NE(FindLabel("Real video ads plug in here once the ad account is set up."), nullptr);
    Step(64);  // 4 s left
    ASSERT_NE(FindLabel("Test ad  ·  4"), nullptr);
    Step(63);  // 3.016 s left rounds up to 4
    ASSERT_NE(FindLabel("Test ad  ·  4"), nullptr);
    Step(64 * 3);  // 0.016 s left
    EXPECT_TRUE(Juice::AdPlaying());
    Step(1);
    // AdPlaying covers the countdown only. The reward is still unpaid here, and AdWaiting holds it
    // until Collect is pressed.
    EXPECT_FALSE(Juice::AdPlaying());
    EXPECT_EQ(juice->adLeft, Juice::AdWaiting);
    Step(1);
    ASSERT_NE(FindLabel("Reward unlocked!"), nullptr);
    EXPECT_EQ(paid, 0);
    // Waiting frames pay nothing by themselves.
    Step(64);
    EXPECT_EQ(paid, 0);
    ASSERT_TRUE(Click("Collect"));
    Step(1);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(juice->adLeft, Juice::AdIdle);
    Step(2);
    EXPECT_EQ(FindLabel("Reward unlocked!"), nullptr);
    // The extra frames show that one click pays one time and that the reward is not kept for
    // another.
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(Ads::RewardAvailable());
}

TEST_F(JuiceTest, TheAdvertCountsDownAtTimeScaleZero) {
    Time::SetTimeScale(0.0f);
    bool paid = false;
    Ads::ShowRewarded([&] { paid = true; });
    Step(1 + 64 * 5);
    EXPECT_EQ(juice->adLeft, Juice::AdWaiting);
    Step(1);
    ASSERT_TRUE(Click("Collect"));
    Step(1);
    EXPECT_TRUE(paid);
}

TEST_F(JuiceTest, SkippingNeverPays) {
    int paid = 0;
    Ads::ShowRewarded([&] { ++paid; });
    Step(2);
    ASSERT_TRUE(Click("Skip (no reward)"));
    Step(1);
    EXPECT_EQ(juice->adLeft, Juice::AdIdle);
    // The stored callback must be dropped along with the countdown. The six seconds that follow
    // are longer than a whole advert, so one still running would show up.
    EXPECT_FALSE(juice->adReward);
    Step(64 * 6);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(FindLabel("Reward unlocked!"), nullptr);
}

TEST_F(JuiceTest, ARewardMayStartTheNextAdvert) {
    int paid = 0;
    // The callback refers to itself by reference, so the variable must outlive both adverts. The
    // check for the first payment ends the chain after two.
    std::function<void()> again = [&] {
        ++paid;
        if (paid == 1) Ads::ShowRewarded(again);
    };
    Ads::ShowRewarded(again);
    Step(1 + 64 * 5 + 1);
    ASSERT_TRUE(Click("Collect"));
    Step(1);
    EXPECT_EQ(paid, 1);
    // This holds only if the overlay is idle before it calls the reward: Ads starts nothing over a
    // waiting advert, and tidying up after the call would wipe out the new one.
    EXPECT_TRUE(Juice::AdPlaying());  // the second advert runs
    // The second advert starts on a running clock, so 320 frames use up its five seconds and one
    // more draws the Collect button.
    Step(64 * 5 + 1);
    ASSERT_TRUE(Click("Collect"));
    Step(1);
    EXPECT_EQ(paid, 2);
    EXPECT_FALSE(Juice::AdPlaying());
}

TEST_F(JuiceTest, AnEarnedRewardIsNeverReplacedByANewAdvert) {
    int first = 0, second = 0;
    Ads::ShowRewarded([&] { ++first; });
    Step(1 + 64 * 5 + 1);
    ASSERT_EQ(juice->adLeft, Juice::AdWaiting);
    // Neither way in starts a new advert over the waiting reward.
    EXPECT_FALSE(Ads::RewardAvailable());
    Ads::ShowRewarded([&] { ++second; });
    Juice::PlayTestAd([&] { ++second; });
    EXPECT_EQ(juice->adLeft, Juice::AdWaiting);
    Step(1);
    ASSERT_TRUE(Click("Collect"));
    Step(1);
    EXPECT_EQ(first, 1);
    // Refused requests are dropped, not queued: collecting the first reward does not start or pay
    // the others.
    EXPECT_EQ(second, 0);
}

TEST_F(JuiceTest, ACountdownRestartedDirectlyLosesTheOldReward) {
    int first = 0, second = 0;
    Juice::PlayTestAd([&] { ++first; });
    Step(64);
    // Through Ads nothing starts while one counts down...
    Ads::ShowRewarded([&] { second += 10; });
    // A restart would have put the full length back. The refused callback adds 10, so if it were
    // ever paid the final count would give it away.
    EXPECT_LT(juice->adLeft, 5.0f);
    // ...the direct call restarts it with the new reward.
    Juice::PlayTestAd([&] { ++second; });
    EXPECT_EQ(juice->adLeft, Juice::AdLength);
    Step(64 * 5 + 2);
    ASSERT_TRUE(Click("Collect"));
    Step(1);
    // A reward that is still counting down is not earned yet, so the restart discards it, unlike
    // one that waits for Collect.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(JuiceTest, TapsDoNotPassThroughTheAdvertToButtonsUnderIt) {
    // A button of a screen under the advert (depth 0), where the advert's
    // "Skip" button is not.
    GuiProbe* screenBelow = host->AddComponent<GuiProbe>();
    int taps = 0;
    const Rect corner{10, 10, 120, 50};
    screenBelow->gui = [&] {
        Ui::Begin();
        if (Ui::Btn(corner, "Below")) ++taps;
    };
    Step(2);
    TapGui(corner.center());
    Step(1);
    // Fatal, because the unchanged counts below prove nothing unless the button reacts to this
    // very tap when no advert is up.
    ASSERT_EQ(taps, 1);  // the button works without the advert

    Juice::PlayTestAd([] {});
    Step(2);
    TapGui(corner.center());
    Step(1);
    EXPECT_EQ(taps, 1);
    // Nor while "Reward unlocked!" waits.
    Step(64 * 5 + 2);
    ASSERT_EQ(juice->adLeft, Juice::AdWaiting);
    TapGui(corner.center());
    Step(1);
    EXPECT_EQ(taps, 1);
    // The world under it is covered as well.
    EXPECT_TRUE(Ui::IsCovered(GuiToScreen(Vec2{640, 700})));
}

TEST_F(JuiceTest, AdvertsSwitchedOffStartNothing) {
    Ads::SetEnabled(false);
    // The fallback passed here is 1, so reading 0 shows that the switch was really stored.
    EXPECT_EQ(Prefs::GetInt("adsEnabled", 1), 0);
    EXPECT_FALSE(Ads::RewardAvailable());
    bool paid = false;
    Ads::ShowRewarded([&] { paid = true; });
    EXPECT_FALSE(Juice::AdPlaying());
    EXPECT_EQ(juice->adLeft, Juice::AdIdle);
    Ads::SetEnabled(true);
    EXPECT_TRUE(Ads::RewardAvailable());
}

TEST_F(JuiceTest, TheSoundButtonsModeNameFloatsOnScreen) {
    const int before = Sound::Mode();
    Sound::CycleMode(Vec2{1200, 40});
    const char* name = Sound::ModeName(Sound::Mode());
    // Had the mode stayed the same, the label looked for below would belong to no change.
    ASSERT_NE(Sound::Mode(), before);
    Step(2);
    EXPECT_NE(FindLabel(name), nullptr);
    Step(64 * 2);
    EXPECT_EQ(FindLabel(name), nullptr);  // gone after its 1.2 s
}

TEST_F(JuiceTest, WithoutTheOverlayEveryEntryDoesNothing) {
    // The overlay is still registered until the next frame has run, hence the Step before the
    // entries are tried.
    juice->Destroy();
    Step(1);
    ASSERT_EQ(Juice::I, nullptr);
    Juice::Float("x", Vec2{}, Color{}, 1.0f);
    Juice::Reward(Vec2{}, 100, 100);
    Juice::LevelUp(3, 10, 10);
    Juice::FloatAtWorld("x", Vec3{}, Color{});
    bool paid = false;
    Ads::ShowRewarded([&] { paid = true; });
    EXPECT_FALSE(Juice::AdPlaying());
    EXPECT_FALSE(paid);
    // Runs frames afterwards, so that anything the calls left behind would come to light.
    Step(2);
}

// ---- The longest floating texts the game makes ----

// Every piece of a floating text drawn in the last frame lies on the screen
// and inside its box and clip, the box is as wide as the text measures, and
// the pieces together are the whole text's width: nothing spills or is cut.
void ExpectShownWhole(const std::string& text) {
    const float W = static_cast<float>(Screen::Width());
    const float H = static_cast<float>(Screen::Height());
    std::vector<const DrawItem*> pieces;
    for (const DrawItem& item : DrawList::Last().items)
        if (item.kind == DrawKind::Text && item.depth == -60 && item.text == text) pieces.push_back(&item);
    ASSERT_FALSE(pieces.empty()) << text;
    float drawn = 0.0f;
    for (const DrawItem* item : pieces) {
        const Rect& r = item->rect;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= W && r.yMax() <= H)
            << text << ": box " << r.x << ", " << r.y << ", " << r.width << " x " << r.height;
        // Starts inside out, so that the first corner sets both ends.
        float x0 = W, x1 = 0;
        for (const Vec2& q : item->quad) {
            // The screen edge is strict, while the box and the clip below allow one pixel for
            // rounding.
            EXPECT_TRUE(q.x >= 0 && q.y >= 0 && q.x <= W && q.y <= H) << text << ": piece at " << q.x << ", " << q.y;
            EXPECT_TRUE(q.x >= r.x - 1 && q.x <= r.xMax() + 1 && q.y >= r.y - 1 && q.y <= r.yMax() + 1) << text << ": piece out of its box";
            if (item->clipped) {
                const Rect& c = item->clipRect;
                EXPECT_TRUE(q.x >= c.x - 1 && q.x <= c.xMax() + 1 && q.y >= c.y - 1 && q.y <= c.yMax() + 1) << text << ": clipped";
            }
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
        }
        drawn += x1 - x0;
    }
    // Shadow and text: the same pieces twice.
    drawn /= 2.0f;
    // Measured in the title style at the size actually drawn and without wrapping, which gives the
    // width the text needs on one line.
    GuiStyle style = Ui::Title();
    style.fontSize = pieces.front()->fontSize;
    style.wordWrap = false;
    const float whole = style.CalcSize(text).x;
    EXPECT_GE(pieces.front()->rect.width + 0.5f, whole) << text;
    // CalcSize includes the style's padding but the drawn pieces do not, so it is taken off before
    // comparing.
    EXPECT_NEAR(drawn, whole - style.padding.Horizontal(), 2.0f) << text;
}

struct LongFloatCase {
    const char* name;
    int width, height;
    // Must equal the floated text exactly, as the test finds it by comparison.
    std::string text;
    // Makes the game float the text, on a map with the feedback overlay.
    std::function<void(test::MapRig&)> make;
};
// gtest finds this by its name and prints the case readably in failure messages.
void PrintTo(const LongFloatCase& c, std::ostream* os) { *os << c.name << " at " << c.width << " x " << c.height; }

class LongFloat : public ::testing::TestWithParam<LongFloatCase> {};

TEST_P(LongFloat, ShowsWholeOnOneLineInsideTheScreenForItsWholeLife) {
    const LongFloatCase& c = GetParam();
    test::MapRig m({.width = c.width, .height = c.height, .frameStep = 1.0 / 16.0, .font = true});
    // Puts the next pirates far beyond the end of the test, so they cannot add anything to it.
    WorldData::S->nextPirates = WorldData::Now() + 1e6;
    Juice::Create(m.host);
    m.rig->Step(1);
    c.make(m);
    // Searches again on every call, because a pointer into the list would not outlive a step.
    const auto floater = [&]() -> const Juice::Floater* {
        for (const Juice::Floater& f : Juice::I->floaters)
            if (f.text == c.text) return &f;
        return nullptr;
    };
    ASSERT_NE(floater(), nullptr) << c.text;
    // From its pop at the start to its last faded frame.
    int frames = 0;
    while (floater()) {
        m.rig->Step(1);
        // The step may have removed the text, and then the last frame need not contain it.
        if (!floater()) break;
        ASSERT_NO_FATAL_FAILURE(ExpectShownWhole(c.text));
        // Expectations that failed do not stop the test, so it leaves here after the first bad
        // frame instead of repeating the report for each one.
        if (HasFailure()) return;
        ++frames;
    }
    // Guards against a text that vanishes at once and so passes almost unchecked.
    EXPECT_GT(frames, 10);
}

// One level short of "Admiral of the Deep", the longest title; its gifts are
// the most spells at once: 2 Tailwind, 2 Lucky Nets, 3 Barriers.
constexpr int kAdmiralPoints = 430000;

void BuyAcrossTheAdmiralTier(test::MapRig& m) {
    // One point below the tier, so the purchase crosses it and floats the new title.
    WorldData::S->trovePoints = kAdmiralPoints - 1;
    m.map->DebugShop(static_cast<int>(WorldMap::ShopTab::Pearls));
    m.rig->Step(2);
    m.map->buyingWhat = Shop::Packs[0];
    m.map->buying = true;
    m.rig->Step(2);
    ASSERT_TRUE(Click("Buy"));
    m.rig->Step(1);
}

void ClaimTheAdmiralsGifts(test::MapRig& m) {
    WorldSave& s = *WorldData::S;
    s.trovePoints = kAdmiralPoints;
    // Set back by one day and one week, so that both kinds of gift are due.
    s.troveDay = Shop::Day() - 1;
    s.troveWeek = Shop::Week() - 1;
    m.map->DebugShop(static_cast<int>(WorldMap::ShopTab::Trove));
    m.rig->Step(2);
    ASSERT_TRUE(Click("Claim free spells"));
    m.rig->Step(1);
}

void SlayTheLeviathanWithOwnShips(test::MapRig& m) {
    const std::vector<NpcData>& npcs = WorldData::S->npcs;
    int p = -1;
    // The loop condition on p stops at the first match; the assertion covers a generated world
    // without one.
    for (int i = 0; i < static_cast<int>(npcs.size()) && p < 0; ++i)
        if (npcs[static_cast<std::size_t>(i)].kind == NpcKind::Leviathan && npcs[static_cast<std::size_t>(i)].monster == 0) p = i;
    ASSERT_GE(p, 0);
    WorldData::S->trophies = 0;
    auto r = std::make_unique<WorldMap::Rally>();
    r->friendly = true;
    r->boss = p;
    r->targetClan = WorldMap::BossTeam(p);
    r->playerLeads = true;
    r->pool = {20, 0, 0};
    r->mine = {20, 0, 0};
    r->launched = true;
    r->plundered = true;
    // The map owns the rally from here on and r is empty, so EndRally gets its pointer from the
    // map.
    m.map->ours = std::move(r);
    m.map->EndRally(m.map->ours.get());
}

// The top bar's sound button at the right edge, from sound and music to music off.
void SwitchTheMusicOff(test::MapRig&) {
    Sound::SetMode(0);
    const float bar = Ui::Bar();
    // Only 0.6 bars lie between this point and the right edge, so the text fits only if the
    // overlay moves it inwards.
    Sound::CycleMode(Vec2{static_cast<float>(Screen::Width()) - 0.6f * bar, 0.5f * bar});
}

std::vector<LongFloatCase> LongFloatCases() {
    std::vector<LongFloatCase> cases;
    // Each action runs at both screen sizes, eight cases in all; the size in the test name keeps
    // them apart.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{854, 480}}) {
        cases.push_back({"trove_level", w, h, "Treasure Trove 12: Admiral of the Deep!", BuyAcrossTheAdmiralTier});
        cases.push_back({"trove_gifts", w, h, "+ 2 Tailwind  2 Lucky Nets  3 Barrier", ClaimTheAdmiralsGifts});
        cases.push_back({"trophy", w, h, "Leviathan Trophy! +5% gold forever", SlayTheLeviathanWithOwnShips});
        cases.push_back({"music_off", w, h, "Music off", SwitchTheMusicOff});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Texts, LongFloat, ::testing::ValuesIn(LongFloatCases()), [](const auto& info) {
    return std::string(info.param.name) + "_" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

}  // namespace
}  // namespace qv::test
