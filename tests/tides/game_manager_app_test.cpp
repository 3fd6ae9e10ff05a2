// The Tides mode inside the whole game: opened from the app's switch, a run
// started from its menu, and back to the world map from the menu.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/app.h"
#include "app/hints.h"
#include "app/sea_shimmer.h"
#include "app/sprite_factory.h"
#include "app/start_screen.h"
#include "app/ui.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "platform/clock.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/text.h"
#include "platform/time.h"
#include "support/gui_rig.h"
#include "support/screen_rig.h"
#include "tides/game_manager.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv::test {
namespace {

// One pass through the whole game, where each stage starts from the screen the last one left.
// Clicks look at the last drawn frame, so frames must be stepped between them.
TEST(TidesInTheGame, OpenedFromTheAppPlayedAndLeftForTheMap) {
    Log::SetQuiet(true);
    // The clock and store are set by hand here because this test makes its own Engine instead of
    // using EngineRig.
    Clock::UseVirtual(1.7e9, 1.0 / 64.0);
    Prefs::OpenInMemory();
    Music::SetRenderer([](Track) { return Task<std::vector<float>>::FromResult(std::vector<float>(100, 0.0f)); });
    PrepareScreen("qv_tides_app_no_art");
    auto engine = std::make_unique<Engine>();
    App::Boot();
    ASSERT_NE(App::I, nullptr);
    StartScreen::Showing = false;
    GameManager* tides = App::I->tides;
    ASSERT_NE(tides, nullptr);
    EXPECT_FALSE(tides->Enabled());
    engine->Step();

    App::I->ShowTides();
    // Two frames after each action: the first takes in the change, the second is drawn wholly in
    // the new state.
    engine->Step(); engine->Step();
    EXPECT_TRUE(tides->Enabled());
    EXPECT_EQ(tides->mode, GameManager::Mode::Menu);
    ASSERT_TRUE(SeaShimmer::Area.has_value());
    EXPECT_EQ(*SeaShimmer::Area, (Rect{0.0f, 0.0f, 16.0f, 9.0f}));
    ASSERT_NE(DrawList::Last().FindText("ENDLESS TIDE"), nullptr);
    EXPECT_NE(GameObject::Find("Maze"), nullptr);

    ASSERT_NE(DrawList::Last().FindTextContaining("Endless Tide"), nullptr);
    // The menu text is looked up by a fragment, since Click needs the whole text.
    TapGui(GuiCenter(*DrawList::Last().FindTextContaining("Endless Tide")));
    engine->Step(); engine->Step();
    EXPECT_EQ(tides->mode, GameManager::Mode::Endless);
    // 64 x 6 = 384 frames of 1/64 s, which is six seconds of game time for ships to appear.
    for (int i = 0; i < 64 * 6; ++i) engine->Step();
    EXPECT_GT(tides->spawnCount, 0);

    ASSERT_TRUE(Click("Stop & collect"));
    engine->Step(); engine->Step();
    ASSERT_TRUE(tides->runOver);
    ASSERT_TRUE(Click("Menu"));
    engine->Step(); engine->Step();
    ASSERT_TRUE(Click("World map"));
    engine->Step(); engine->Step();
    EXPECT_FALSE(tides->Enabled());
    // The board's roots are switched off (Find sees only active objects).
    EXPECT_EQ(GameObject::Find("Maze"), nullptr);
    // The root still exists after leaving; it is inactive, not destroyed.
    ASSERT_NE(tides->UnitsRoot(), nullptr);
    EXPECT_FALSE(tides->UnitsRoot()->ActiveInHierarchy());
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    // The engine is destroyed while the world, store and virtual clock are still there; these are
    // put back afterwards.
    engine.reset();
    Music::SetRenderer(nullptr);
    Sound::Reset();
    WorldData::Reset();
    Hints::OnMap = false;
    SpriteFactory::Reset();
    Prefs::Close();
    Clock::UseReal();
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace qv::test
