// A new player's first start in the window, through the whole game: the
// start screen, the tutorial's eleven steps over the map, the city, a battle
// and the harbour, then the hints on the map.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/account.h"
#include "app/app.h"
#include "app/hints.h"
#include "app/start_screen.h"
#include "app/tutorial.h"
#include "app/ui.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "platform/audio_source.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "support/engine_rig.h"
#include "support/gui_rig.h"
#include "support/screen_rig.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv::test {
namespace {

class FirstStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        SilenceMusic();
        PrepareScreen("qv_first_start_no_art");
        rig = std::make_unique<EngineRig>();
        Account::Current = Account::Kind::None;
        App::Boot();
        ASSERT_NE(App::I, nullptr);
    }
    void TearDown() override {
        rig.reset();
        ResetGame();
        Account::Current = Account::Kind::None;
        Log::SetQuiet(false);
    }
    void Step(int n = 1) { rig->Step(n); }
    bool Card(int step) const { return FindLabel(Tutorial::Steps[static_cast<size_t>(step)].text) != nullptr; }
    // Taps the place the tutorial points at, as the player would.
    void TapPoint(const char* key) {
        ASSERT_TRUE(Tutorial::I->pointFinder);
        const auto point = Tutorial::I->pointFinder(key);
        ASSERT_TRUE(point.has_value()) << key;
        EngineRig::TapWorld(*point);
        Step(2);
    }
    std::unique_ptr<EngineRig> rig;
};

TEST_F(FirstStartTest, StartScreenTutorialThenHints) {
    Step(2);
    ASSERT_TRUE(StartScreen::Showing);
    EXPECT_NE(FindLabel("Welcome, Captain"), nullptr);
    EXPECT_FALSE(Card(0));  // the tutorial waits under the start screen

    ASSERT_TRUE(Click("Play as guest"));
    Step(2);
    EXPECT_FALSE(StartScreen::Showing);
    EXPECT_EQ(Account::Current, Account::Kind::Guest);
    ASSERT_EQ(Tutorial::I->step, 0);
    ASSERT_TRUE(Card(0));

    // 0: read and go on.
    ASSERT_TRUE(Click("Next"));
    Step(6);  // the map's camera settles on the empty ring
    ASSERT_EQ(Tutorial::I->step, 1);
    EXPECT_TRUE(Card(1));
    // 1: the player taps the empty ring the card points at.
    TapPoint("emptySlot");
    ASSERT_EQ(Tutorial::I->step, 2);
    // 2: a tower is built (the build bar's event).
    Tutorial::Event("tower_built");
    ASSERT_EQ(Tutorial::I->step, 3);
    Step(1);
    EXPECT_TRUE(Card(3));

    // 3 -> 4: into the city.
    App::I->ShowCity();
    ASSERT_EQ(Tutorial::I->step, 4);
    Step(2);
    EXPECT_TRUE(Card(4));
    // The harbour editor is no place for the city's card.
    App::I->ShowHarbor();
    Step(2);
    EXPECT_FALSE(Card(4));
    App::I->ShowCity();
    Step(2);
    EXPECT_TRUE(Card(4));
    Tutorial::Event("building_up");
    ASSERT_EQ(Tutorial::I->step, 5);

    // 5 -> 6: back to sea ends the step itself.
    App::I->ShowWorld();
    ASSERT_EQ(Tutorial::I->step, 6);
    Step(2);
    EXPECT_TRUE(Card(6));
    Tutorial::Event("trained");
    ASSERT_EQ(Tutorial::I->step, 7);

    // 7 -> 8: an attack; leaving before it ends goes back to 7.
    const CityData* lone = nullptr;
    for (const CityData& c : WorldData::S->cities)
        if (c.clan < 0 && !c.isPlayer) lone = &c;
    ASSERT_NE(lone, nullptr);
    const CityData target = *lone;
    App::I->ShowBattle(target);
    ASSERT_EQ(Tutorial::I->step, 8);
    Step(2);
    EXPECT_TRUE(Card(8));
    App::I->ShowWorld();
    ASSERT_EQ(Tutorial::I->step, 7);
    App::I->ShowBattle(target);
    ASSERT_EQ(Tutorial::I->step, 8);
    Tutorial::Event("battle_done");
    ASSERT_EQ(Tutorial::I->step, 9);
    App::I->BattleOver("Victory!");
    ASSERT_EQ(Tutorial::I->step, 9);
    Step(6);
    EXPECT_TRUE(Card(9));

    // 9: the player taps a rival Catch.
    TapPoint("rivalCatch");
    ASSERT_EQ(Tutorial::I->step, 10);
    Step(2);
    EXPECT_TRUE(Card(10));
    ASSERT_TRUE(Click("Done"));
    Step(1);
    EXPECT_FALSE(Tutorial::Active());
    EXPECT_EQ(Prefs::GetInt("tutorialStep", 0), 11);

    // Hints held back during the tutorial now show on the map, one at a time.
    ASSERT_FALSE(Hints::I->queue.empty());
    const std::string first = Hints::I->queue.front();
    ASSERT_TRUE(rig->StepUntil([] { return FindButton("Got it") != nullptr; }, 120));
    EXPECT_NE(FindLabel(Hints::Find(first)->title), nullptr);
    ASSERT_TRUE(Click("Got it"));
    Step(1);
    EXPECT_TRUE(Hints::Seen(first));
}

}  // namespace
}  // namespace qv::test
