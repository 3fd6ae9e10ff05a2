// Whole runs driven headless through the screen, as a player would: the
// menu, building by taps, a blessing offer, stopping for Pearls, the results
// and back to the menu; and a Wave Defense run played until the harbour falls.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/draw_list.h"
#include "platform/time.h"
#include "support/gui_rig.h"
#include "tides_rig.h"
#include "world/player_wallet.h"

namespace qv::test {
namespace {

using Mode = GameManager::Mode;

bool ClickContaining(std::string_view fragment) {
    const DrawItem* item = DrawList::Last().FindTextContaining(fragment);
    if (!item) return false;
    TapGui(GuiCenter(*item));
    return true;
}

TEST(TidesPlay, AnEndlessRunFromTheMenuToItsResults) {
    TidesRig rig;
    GameManager& t = *rig.tides;
    rig.Step();
    ASSERT_NE(rig.rig->FindText("ENDLESS TIDE"), nullptr);
    ASSERT_TRUE(ClickContaining("Endless Tide"));
    rig.Step(2);
    ASSERT_EQ(t.mode, Mode::Endless);
    EXPECT_EQ(t.gold, 150);

    // Cannons beside the route, each tap a build.
    int built = 0;
    for (int x = 2; x < 14 && built < 3; x += 3) {
        for (int y = 0; y < 9; ++y) {
            const Cell c{x, y};
            const Cell above{x, y + 1};
            if (!t.RouteShown(c) || y + 1 > 8 || t.Maze().Rock(above) || t.TowerAt(above)) continue;
            const int gold = t.gold;
            rig.TapCell(above);
            rig.Step();
            if (t.gold == gold - 40) ++built;
            break;
        }
    }
    EXPECT_EQ(built, 3);
    EXPECT_EQ(t.gold, 30);

    // Tide 2 offers blessings and stands the run still until one is taken.
    ASSERT_TRUE(rig.StepUntil([&] { return t.OfferOpen(); }, 30 * 64));
    rig.Step();
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    ASSERT_NE(rig.rig->FindText("TIDE BLESSING"), nullptr);
    const Blessing first = t.offer.front();
    ASSERT_TRUE(Click(Blessings::Def(first).name));
    rig.Step(2);
    EXPECT_FALSE(t.OfferOpen());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(t.Has(first), 1);

    ASSERT_TRUE(rig.StepUntil([&] { return t.elapsed >= 35.0f; }, 15 * 64));
    rig.Step();
    const int before = PlayerWallet::Pearls();
    ASSERT_TRUE(Click("Stop & collect"));
    rig.Step(2);
    ASSERT_TRUE(t.runOver);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    // kills / 25 + floor(seconds / 30), times 1.2 per Pearl Diver stack, halves to even.
    const float base = static_cast<float>(t.kills / 25 + static_cast<int>(t.elapsed / 30.0f));
    const int expected = static_cast<int>(std::nearbyint(base * (1.0f + 0.2f * static_cast<float>(t.Has(Blessing::PearlDiver)))));
    EXPECT_EQ(PlayerWallet::Pearls() - before, expected);
    EXPECT_EQ(t.resultText.rfind("You pulled back safely.\n\nSurvived 0:3", 0), 0u) << t.resultText;
    EXPECT_NE(DrawList::Last().FindTextContaining("You pulled back safely."), nullptr);
    EXPECT_GE(WorldData::S->tideBest, 2);

    ASSERT_TRUE(Click("Menu"));
    rig.Step(2);
    EXPECT_EQ(t.mode, Mode::Menu);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_NE(rig.rig->FindText("ENDLESS TIDE"), nullptr);
}

TEST(TidesPlay, AWaveDefenseRunPlayedUntilTheHarbourFalls) {
    TidesRig rig;
    GameManager& t = *rig.tides;
    rig.Step();
    ASSERT_TRUE(ClickContaining("Wave Defense"));
    rig.Step(2);
    ASSERT_EQ(t.mode, Mode::Waves);
    EXPECT_EQ(t.gold, 120);
    // Without a maze every ship escapes: 7 + 9 + 11 ships against 20 lives,
    // unless a blessing after wave 2 buys the harbour another wave.
    for (int w = 1; w <= 8 && !t.runOver; ++w) {
        ASSERT_TRUE(Click("Start wave " + std::to_string(w))) << w;
        rig.Step(2);
        EXPECT_TRUE(t.waveRunning || t.runOver);
        ASSERT_TRUE(rig.StepUntil([&] { return !t.waveRunning || t.runOver; }, 60 * 64)) << w;
        rig.Step();
        // An even wave cleared brings a blessing offer.
        EXPECT_EQ(t.OfferOpen(), w % 2 == 0 && !t.runOver) << w;
        if (t.OfferOpen()) {
            ASSERT_TRUE(Click(Blessings::Def(t.offer.front()).name));
            rig.Step(2);
        }
    }
    ASSERT_TRUE(t.runOver) << "lives " << t.lives << " wave " << t.wave << " offer " << t.OfferOpen();
    EXPECT_EQ(t.lives, 0);
    EXPECT_GE(t.wave, 3);
    const std::string fallen = "Your harbor has fallen after " + std::to_string(t.wave) + " waves!";
    EXPECT_EQ(t.resultText, fallen);
    EXPECT_NE(rig.rig->FindText(fallen), nullptr);
    ASSERT_TRUE(Click("Play again"));
    rig.Step(2);
    EXPECT_EQ(t.mode, Mode::Waves);
    EXPECT_FALSE(t.runOver);
    EXPECT_EQ(t.wave, 0);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

}  // namespace
}  // namespace qv::test
