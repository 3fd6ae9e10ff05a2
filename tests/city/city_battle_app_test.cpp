// The city battle inside the whole game: an attack chosen on the map's panels
// fights the world's own city or hideout, so a win shields that place.
#include <gtest/gtest.h>

#include <vector>

#include "app/app.h"
#include "app/hints.h"
#include "app/sea_shimmer.h"
#include "app/start_screen.h"
#include "app/tutorial.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "battle/enemy.h"
#include "battle/sea_field.h"
#include "city/city_battle.h"
#include "city/city_view.h"
#include "platform/camera.h"
#include "platform/tasks.h"
#include "support/engine_rig.h"
#include "support/gui_rig.h"
#include "support/screen_rig.h"
#include "world/regions.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv::test {
namespace {

// Boots the complete app for each test, gets past the start screen, tutorial and hints, then
// drives the game through its own panels, screen switches and stepped frames. The attack tests
// prepare a city or a hideout in the live save, select it on the map and click through to the
// battle. They compare the battle's target by address, so a fight against a copy would fail. The
// remaining tests cover a raid that is watched and then left, and the way from the harbour editor
// back to the city.
class CityBattleInTheGame : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareScreen("qv_city_battle_app_art");
        SilenceMusic();
        rig = std::make_unique<EngineRig>();
        App::Boot();
        ASSERT_NE(App::I, nullptr);
        if (StartScreen::Showing) StartScreen::DebugContinue();
        Tutorial::DebugSkip();
        Hints::DebugSeenAll();
        rig->Step(3);
    }
    void TearDown() override {
        rig.reset();
        ResetGame();
    }
    // Launches the home army and brings the Fortress down.
    void WinTheAttack() {
        CityBattle& battle = *App::I->battle;
        ASSERT_TRUE(battle.Enabled());
        ASSERT_EQ(battle.mode, CityBattle::Mode::Attack);
        battle.Launch();
        rig->Step();
        // Zeroing the hit points stands in for the whole fight. The battle notices the fallen
        // Fortress in its own update, so frames must run before the phase is Done.
        battle.hqHp = 0.0f;
        rig->Step(2);
        ASSERT_EQ(battle.phase, CityBattle::Phase::Done);
        // A retreat also ends in Done, but with no loot, so positive gold is what proves a win
        // here.
        ASSERT_GT(battle.lootGold, 0);
    }

    std::unique_ptr<EngineRig> rig;
};

TEST_F(CityBattleInTheGame, ARivalCityAttackedFromThePanelIsShieldedAfterTheWin) {
    WorldSave& s = *WorldData::S;
    const CityData* me = WorldData::Player();
    int target = -1;
    for (int i = 0; i < static_cast<int>(s.cities.size()) && target < 0; ++i) {
        const CityData& t = s.cities[static_cast<std::size_t>(i)];
        // Takes the first city that can be attacked: not the player's, of another clan, and in an
        // unlocked region. If none fits, target stays -1 and the assertion below stops the test
        // before it is used as an index.
        if (!t.isPlayer && t.clan != me->clan && Regions::Unlocked(Regions::Of(t))) target = i;
    }
    ASSERT_GE(target, 0);
    // A reference into the save, not a copy: the address check and the shield check below both
    // depend on it.
    CityData& city = s.cities[static_cast<std::size_t>(target)];
    city.shieldUntil = 0.0;
    city.newUntil = 0.0;
    s.army = {5, 0, 0};
    App::I->world->selCity = target;
    App::I->world->sel = WorldMap::Sel::City;
    rig->Step(2);
    ASSERT_TRUE(Click("Attack"));
    rig->Step(2);
    EXPECT_EQ(App::I->battle->Target(), &city);
    WinTheAttack();
    // Four hours of shield (no sea event on the rig's date).
    EXPECT_NEAR(city.shieldUntil, WorldData::Now() + 14400.0, 0.5);  // the win was a frame ago
}

TEST_F(CityBattleInTheGame, AHideoutAttackedFromThePanelLiesInRuinsAfterTheWin) {
    WorldSave& s = *WorldData::S;
    int hideout = -1;
    for (int i = 0; i < static_cast<int>(s.npcs.size()) && hideout < 0; ++i) {
        const NpcData& n = s.npcs[static_cast<std::size_t>(i)];
        // The fort is tested before it is used, since a hideout may have none.
        if (n.kind == NpcKind::PirateHideout && n.fort && Regions::Unlocked(Regions::Of(n))) hideout = i;
    }
    ASSERT_GE(hideout, 0);
    NpcData& n = s.npcs[static_cast<std::size_t>(hideout)];
    // The shield belongs to the fort inside the hideout, which is also what the battle reports as
    // its target.
    n.fort->shieldUntil = 0.0;
    s.army = {5, 0, 0};
    App::I->world->selNpc = hideout;
    App::I->world->sel = WorldMap::Sel::Npc;
    rig->Step(2);
    ASSERT_TRUE(Click("Attack"));
    rig->Step(2);
    EXPECT_EQ(App::I->battle->Target(), &*n.fort);
    WinTheAttack();
    // Six hours in ruins (no sea event on the rig's date).
    EXPECT_NEAR(n.fort->shieldUntil, WorldData::Now() + 21600.0, 0.5);
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

TEST_F(CityBattleInTheGame, AWatchedRaidLeftForTheMapFightsOnAndIsAnnouncedThere) {
    App& app = *App::I;
    CityBattle& defense = *app.Defense;
    // Taken before the raid starts, to compare with once the defence has built its board.
    const Vec3 mapCamera = app.Cam->transform.Position();
    const float mapSize = app.Cam->orthographicSize;
    defense.AddRaider(UnitType::Boat, 1.0f);
    // Built unseen: the map keeps the camera.
    EXPECT_EQ(app.Cam->transform.Position(), mapCamera);
    EXPECT_EQ(app.Cam->orthographicSize, mapSize);
    app.WatchHarbor();
    rig->Step(2);
    ASSERT_TRUE(defense.visible);
    ASSERT_NE(defense.field, nullptr);
    ASSERT_EQ(defense.field->Enemies().size(), 1u);

    app.ShowWorld();
    rig->Step();
    EXPECT_FALSE(defense.visible);
    EXPECT_TRUE(defense.Defending());
    EXPECT_TRUE(app.world->Enabled());

    // Until the raid is reported as delivered, the defence keeps waiting for more raiders even
    // with nothing afloat.
    defense.RaidDelivered();
    for (const Handle<Enemy>& h : defense.field->Enemies()) {
        if (Enemy* e = h.Get()) e->TakeDamage(1e6f);
    }
    rig->Step(2);
    // The harbour is out of view, so the defence closes itself. A watched one would stay open on
    // its results until Map is clicked.
    EXPECT_FALSE(defense.Enabled());
    // Boat bounty 6.
    EXPECT_EQ(app.world->message, "Your harbor held! All 1 pirates that got in were sunk (+6 gold bounty).");
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

TEST_F(CityBattleInTheGame, TheEditorsCityButtonGoesBackToTheCity) {
    App& app = *App::I;
    app.ShowCity();
    rig->Step(2);
    app.ShowHarbor();
    rig->Step(2);
    ASSERT_EQ(app.battle->mode, CityBattle::Mode::Edit);
    ASSERT_TRUE(Click("City"));
    rig->Step(2);
    EXPECT_FALSE(app.battle->Enabled());
    // The scene must be gone as well, not merely disabled, when the city view takes over.
    EXPECT_EQ(app.battle->root.Get(), nullptr);
    EXPECT_TRUE(app.city->Enabled());
}

}  // namespace
}  // namespace qv::test
