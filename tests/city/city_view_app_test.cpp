// The city view inside the whole game: opened by the app's switch, it leaves
// through its own "Map" and "Harbor" buttons, pressed with the pointer.
#include <gtest/gtest.h>

#include <vector>

#include "app/app.h"
#include "app/hints.h"
#include "app/sea_shimmer.h"
#include "app/start_screen.h"
#include "app/tutorial.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "city/city_battle.h"
#include "city/city_view.h"
#include "platform/game_object.h"
#include "platform/tasks.h"
#include "support/engine_rig.h"
#include "support/gui_rig.h"
#include "support/screen_rig.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv::test {
namespace {

class CityViewInTheGame : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareScreen("qv_city_app_art");
        // Songs are not what these tests are about: a moment of silence each.
        Music::SetRenderer([](Track) { return Task<std::vector<float>>::FromResult(std::vector<float>(100, 0.0f)); });
        rig = std::make_unique<EngineRig>();
        App::Boot();
        ASSERT_NE(App::I, nullptr);
        if (StartScreen::Showing) StartScreen::DebugContinue();
        Tutorial::DebugSkip();  // no tutorial card over the buttons
        rig->Step(3);
    }
    void TearDown() override {
        rig.reset();
        Music::SetRenderer(nullptr);
        Sound::Reset();
        WorldData::Reset();
        StartScreen::Showing = false;
        Hints::OnMap = false;
        SeaShimmer::Area.reset();
    }
    std::unique_ptr<EngineRig> rig;
};

TEST_F(CityViewInTheGame, MapAndHarborLeaveTheCity) {
    App& app = *App::I;
    app.ShowCity();
    rig->Step(3);
    ASSERT_TRUE(app.city->Enabled());
    ASSERT_NE(GameObject::Find("CityView"), nullptr);

    ASSERT_TRUE(Click("Harbor"));
    rig->Step(2);
    EXPECT_FALSE(app.city->Enabled());
    EXPECT_TRUE(app.battle->Enabled());
    EXPECT_EQ(app.battle->mode, CityBattle::Mode::Edit);
    EXPECT_EQ(GameObject::Find("CityView"), nullptr);

    app.ShowCity();
    rig->Step(3);
    ASSERT_TRUE(Click("Map"));
    rig->Step(2);
    EXPECT_FALSE(app.city->Enabled());
    EXPECT_TRUE(app.world->Enabled());
    EXPECT_EQ(GameObject::Find("CityView"), nullptr);
}

}  // namespace
}  // namespace qv::test
