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
#include "platform/input.h"
#include "platform/tasks.h"
#include "support/engine_rig.h"
#include "support/gui_rig.h"
#include "support/screen_rig.h"
#include "platform/sprite_renderer.h"
#include "world/player_wallet.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv::test {
namespace {

// Every test here gets a freshly booted game, with the start screen, tutorial and hint cards out
// of the way so that clicks reach the buttons. The rig sits in a pointer because SetUp has to
// create it after the screen is prepared and TearDown has to destroy it at a chosen moment.
class CityViewInTheGame : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareScreen("qv_city_app_art");
        // Songs are not what these tests are about: a moment of silence each.
        SilenceMusic();
        rig = std::make_unique<EngineRig>();
        App::Boot();
        ASSERT_NE(App::I, nullptr);
        if (StartScreen::Showing) StartScreen::DebugContinue();
        Tutorial::DebugSkip();  // no tutorial or hint card over the buttons
        Hints::DebugSeenAll();
        rig->Step(3);
    }
    void TearDown() override {
        // Left to the fixture's destructor, the rig would outlive ResetGame. Dropping it here
        // means the game's state is reset with no rig alive.
        rig.reset();
        ResetGame();
    }
    std::unique_ptr<EngineRig> rig;
};

// The view is opened twice and left by a different button each time. Since the "CityView" object
// must be gone after the first exit, the second ShowCity has to build it anew.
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
    // "Harbor" leads to the battle component in its Edit mode, so both the enabled flag and the
    // mode are checked.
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

// A player's way with the mouse: the map's "City", a building, a tower, a drag.
TEST_F(CityViewInTheGame, FromTheMapTheMouseBuildsAndMoves) {
    App& app = *App::I;
    WorldData::S->gold = 5000;
    CityData& me = *WorldData::Player();
    // Type -1 with level 0 marks an empty slot. With slots and buildings cleared, the captions 300
    // and 120 below are first-level prices.
    me.slotType.assign(CityData::SlotCount, -1);
    me.slotLevel.assign(CityData::SlotCount, 0);
    WorldData::S->buildings.assign(BuildingTypeCount, 0);
    rig->Step(3);
    ASSERT_TRUE(Click("City"));
    rig->Step(3);
    ASSERT_TRUE(app.city->Enabled());
    EXPECT_FALSE(app.world->Enabled());

    // The Trading Dock: 300 gold and 5 Pearls from level 0.
    PlayerWallet::AddPearls(1000);
    constexpr Vec3 cell0{0.5f, 0.5f, 0.0f};
    EngineRig::TapWorld(CityView::BuildingPos(BuildingType::Dock));
    rig->Step(3);
    ASSERT_EQ(app.city->sel, CityView::Sel::Building);
    ASSERT_TRUE(Click("300"));
    rig->Step(3);
    EXPECT_EQ(WorldData::S->buildings[0], 1);

    // A Cannon on slot 0, then dragged to slot 7.
    const auto slot = [](int i) {
        // Slot offsets count cells from Center. Origin turns the sum into a world position, and
        // cell0 shifts it by half a unit to the middle of the cell.
        const Cell c = CityView::Center + WorldData::SlotOffsets[static_cast<std::size_t>(i)];
        return CityView::Origin + Vec3{static_cast<float>(c.x), static_cast<float>(c.y), 0.0f} + cell0;
    };
    EngineRig::TapWorld(slot(0));
    rig->Step(3);
    ASSERT_EQ(app.city->sel, CityView::Sel::Slot);
    ASSERT_EQ(app.city->selSlot, 0);
    ASSERT_NE(FindLabel("120"), nullptr);
    ASSERT_TRUE(Click("120"));
    rig->Step(3);
    ASSERT_EQ(me.slotType[0], 0);
    // Press, move and release fall in separate frames, so the view sees a held pointer travel
    // before it is let go. The move stops over slot 4 but the release is at slot 7, and the tower
    // must land where the pointer was released.
    EngineRig::PressWorld(slot(0));
    rig->Step();
    Input::InjectPointerMove(EngineRig::ScreenOf(slot(4)));
    rig->Step();
    EngineRig::ReleaseWorld(slot(7));
    rig->Step(2);
    // Slot 0 must be empty again, which proves a move and not a copy.
    EXPECT_EQ(me.slotType[0], -1);
    EXPECT_EQ(me.slotType[7], 0);
    EXPECT_NE(FindLabel("Tower moved."), nullptr);
}

// The screenshot tour's walk through the city, as its script makes it.
TEST_F(CityViewInTheGame, TheTourEntryPointsShowTheirPanels) {
    App& app = *App::I;
    WorldData::S->gold += 50000;
    PlayerWallet::AddPearls(2000);
    app.ShowCity();
    rig->Step(3);
    CityView& city = *app.city;
    city.DebugSelect(BuildingType::Dock);
    rig->Step(2);
    EXPECT_NE(FindLabel("Trading Dock  Lv 0/10"), nullptr);

    ASSERT_EQ(WorldData::UpgradeBuilding(BuildingType::Admiralty), "");
    ASSERT_EQ(WorldData::UpgradeBuilding(BuildingType::Dock), "");
    city.DebugSelectSlot(4);
    rig->Step(2);
    EXPECT_EQ(city.sel, CityView::Sel::Slot);
    // The upgrades went through WorldData while the view was open, not through its buttons. Full
    // alpha and the new name tag show that the view follows the data.
    EXPECT_FLOAT_EQ(city.buildingArt[static_cast<std::size_t>(BuildingType::Admiralty)]->color.a, 1.0f);
    EXPECT_NE(FindLabel("Trading Dock  <b>Lv 1</b>"), nullptr);

    city.DebugResearch(true);
    rig->Step(2);
    EXPECT_NE(FindLabel("Research   Admiralty Lv 1"), nullptr);
    EXPECT_NE(FindLabel("Storm Mortar"), nullptr);

    city.DebugResearch(false);
    // The ship level allowed is the Shipyard's own level, so the Shipyard is raised before the
    // Krakens.
    ASSERT_EQ(WorldData::UpgradeBuilding(BuildingType::Shipyard), "");
    ASSERT_EQ(WorldData::UpgradeBuilding(BuildingType::Shipyard), "");
    ASSERT_EQ(WorldData::UpgradeShip(UnitType::Kraken), "");
    city.DebugShips(true);
    rig->Step(2);
    EXPECT_NE(FindLabel("Ship upgrades   Shipyard Lv 2 allows up to Lv 2"), nullptr);
    EXPECT_NE(FindLabel("Krakens  Lv 1/10"), nullptr);

    city.DebugShips(false);
    ASSERT_EQ(WorldData::UpgradeBuilding(BuildingType::Treasury), "");
    // ShowCity is called with the city already open. The reference taken earlier is used right
    // after, so the same component has to survive the call and accept a selection.
    app.ShowCity();
    rig->Step(2);
    city.DebugSelect(BuildingType::Treasury);
    rig->Step(2);
    EXPECT_NE(FindLabel("Treasury  Lv 1/10"), nullptr);
    EXPECT_NE(FindLabel("+15% vault size, +5% treasure  \xE2\x86\x92  <color=#9ff7c8>+30% vault size, +10% treasure</color>"),
              nullptr);
}

}  // namespace
}  // namespace qv::test
