// The Tides board on its default sea (gate (0, 4), exit (15, 4), no rocks):
// building and its refusals, taps, prices, support effects and the preview.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/render_backend.h"
#include "platform/screen.h"
#include "platform/sprite_renderer.h"
#include "tides_rig.h"

namespace qv::test {
namespace {

// Drives the Tides board in wave mode and checks what the manager answers: towers, gold, messages,
// routes and factors. Each fixture test gets its own rig, with the mode and gold set straight on
// the manager instead of through a started run. Most tests place pieces by direct calls and read
// the result at once; the tap and sailing tests have to step frames, because queued input and ship
// movement take effect there. The range ring test builds its own rig, as its pictures must be on
// disk first.
class TidesBoard : public ::testing::Test {
protected:
    void SetUp() override {
        t = rig.tides;
        t->mode = GameManager::Mode::Waves;
        t->gold = 1000;
    }
    // Returns whatever stands on the cell afterwards, so null means refused only if the cell was
    // empty before. On an occupied cell it would return the older tower. It also leaves the
    // manager's selected type changed.
    Tower* Build(TowerType type, Cell c) {
        t->selected = type;
        t->TryBuild(c.x, c.y);
        return t->TowerAt(c);
    }

    TidesRig rig;
    GameManager* t = nullptr;
};

TEST_F(TidesBoard, DefaultSeaPreviewIsRowFour) {
    // Comparing with y == 4 checks both ways: the whole row is shown and no cell outside it is.
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 9; ++y) EXPECT_EQ(t->RouteShown({x, y}), y == 4) << x << "," << y;
    EXPECT_EQ(t->TilesToHarbor({0, 4}, false), 15);
    EXPECT_EQ(t->TilesToHarbor({0, 4}, true), 15);
}

TEST_F(TidesBoard, AReefThatClosesTheLastSurfacePathIsRefused) {
    // Eight cannons fill column 5 except row 4, leaving one gap. At 40 gold each they take 320 of
    // the 1000, so 680 is left for the checks below.
    for (int y = 0; y < 9; ++y) {
        if (y != 4) {
            ASSERT_NE(Build(TowerType::Cannon, {5, y}), nullptr) << y;
        }
    }
    const int gold = t->gold;
    EXPECT_EQ(Build(TowerType::Reef, {5, 4}), nullptr);
    EXPECT_EQ(t->message, "That would seal the maze. Enemies must always have a way through.");
    EXPECT_EQ(t->gold, gold);
    // Divers could still pass a reef there: their map goes through the gap.
    EXPECT_GE(t->DiveMap().At({0, 4}), 0);
    // The route now bends through the gap.
    EXPECT_TRUE(t->RouteShown({5, 4}));
    // Right after the gap the only way on is (6, 4); one cell farther a reef only bends the route.
    EXPECT_EQ(Build(TowerType::Reef, {6, 4}), nullptr);
    EXPECT_NE(Build(TowerType::Reef, {7, 4}), nullptr);
    // Just the reef that was built is charged: 680 - 10 = 670. The two refused ones cost nothing.
    EXPECT_EQ(t->gold, gold - 10);
    EXPECT_FALSE(t->RouteShown({7, 4}));
    // From (6, 4) the detour may go up or down at equal length, so either side is accepted.
    EXPECT_TRUE(t->RouteShown({6, 5}) || t->RouteShown({6, 3}));
}

TEST_F(TidesBoard, ShipsNextCellsMustStayConnectedOnTheirOwnMap) {
    // The bottom-row cell (8, 8) now has cannons left and right, which makes (8, 7) its one way
    // out. A piece there cuts off a ship bound for (8, 8), though the sea gate keeps its path.
    ASSERT_NE(Build(TowerType::Cannon, {7, 8}), nullptr);
    ASSERT_NE(Build(TowerType::Cannon, {9, 8}), nullptr);
    struct Case {
        UnitType ship;
        TowerType piece;
        bool built;
    };
    // A reef blocks the Boat but not the Kraken, while a cannon blocks the Kraken too.
    const Case cases[] = {
        {UnitType::Kraken, TowerType::Cannon, false},
        {UnitType::Kraken, TowerType::Reef, true},
        {UnitType::Boat, TowerType::Reef, false},
        {UnitType::Boat, TowerType::Harpoon, false},
    };
    for (const Case& c : cases) {
        Enemy* ship = rig.ShipAt(c.ship, {8.5f, 8.5f, 0.0f}, {8, 8});
        const bool built = Build(c.piece, {8, 7}) != nullptr;
        EXPECT_EQ(built, c.built) << static_cast<int>(c.ship) << " " << static_cast<int>(c.piece);
        if (!built) {
            EXPECT_EQ(t->message, "That would seal the maze. Enemies must always have a way through.");
        } else {
            // Selling the piece frees (8, 7), so the next case starts from the same board.
            t->SelectTower(t->TowerAt({8, 7}));
            t->SellSelected();
        }
        t->EnemyKilled(*ship);
        ship->gameObject.Destroy();
    }
}

TEST_F(TidesBoard, RefusalsInOrderLeaveEverythingAsItWas) {
    GameManager& g = *t;
    struct Case {
        Cell cell;
        TowerType type;
        int gold;
        const char* message;
    };
    ASSERT_NE(Build(TowerType::Bell, {3, 3}), nullptr);
    const Case cases[] = {
        {{0, 4}, TowerType::Cannon, 1000, "Keep the sea gate and the harbor entrance open."},
        {{15, 4}, TowerType::Reef, 1000, "Keep the sea gate and the harbor entrance open."},
        {{3, 3}, TowerType::Cannon, 1000, "There's already something built there."},
        {{3, 6}, TowerType::Harpoon, 49, "A Harpoon costs 50 gold."},
    };
    // This calls TryBuild directly, since Build would return the Bell for the occupied cell. Gold
    // is set anew for each case; 49 is one short of the Harpoon's price.
    for (const Case& c : cases) {
        g.gold = c.gold;
        g.selected = c.type;
        g.TryBuild(c.cell.x, c.cell.y);
        EXPECT_EQ(g.message, c.message);
        EXPECT_EQ(g.gold, c.gold);
    }
    EXPECT_EQ(g.TowerAt({3, 6}), nullptr);
}

TEST_F(TidesBoard, BuildingWhereAShipSailsIsRefusedUntilItHasLeft) {
    // The boat is in the centre of (2, 4) and heading for (3, 4), so both the cell it is in and
    // the one it sails to must refuse a reef.
    Enemy* ship = rig.ShipAt(UnitType::Boat, {2.5f, 4.5f, 0.0f}, {3, 4});
    EXPECT_EQ(Build(TowerType::Reef, {3, 4}), nullptr);
    EXPECT_EQ(t->message, "A ship is in the way - try again in a moment.");
    EXPECT_EQ(Build(TowerType::Reef, {2, 4}), nullptr);
    // At the default step of 1/64 s, 400 frames are 6.25 s of sailing.
    ASSERT_TRUE(rig.StepUntil([&] { return ship->transform.Position().x > 5.0f; }, 400));
    EXPECT_NE(Build(TowerType::Reef, {3, 4}), nullptr);
}

TEST_F(TidesBoard, TapsBuildSelectAndClose) {
    // No type is chosen first, so this also shows that the Cannon is selected from the start. The
    // tap is queued and acts in the following step.
    rig.TapCell({3, 2});
    rig.Step();
    Tower* cannon = t->TowerAt({3, 2});
    ASSERT_NE(cannon, nullptr);
    EXPECT_EQ(cannon->Def.type, TowerType::Cannon);
    EXPECT_EQ(t->gold, 960);
    EXPECT_EQ(t->SelectedTower(), nullptr);

    rig.TapCell({3, 2});
    rig.Step();
    EXPECT_EQ(t->SelectedTower(), cannon);
    rig.TapCell({3, 2});
    rig.Step();
    EXPECT_EQ(t->SelectedTower(), nullptr);

    rig.TapCell({3, 2});
    rig.Step();
    rig.TapCell({6, 6});  // an empty cell while a panel is open closes it and builds nothing
    rig.Step();
    EXPECT_EQ(t->SelectedTower(), nullptr);
    EXPECT_EQ(t->TowerAt({6, 6}), nullptr);
    EXPECT_EQ(t->gold, 960);

    // A tap in the top band (within one GUI unit of the top) never builds.
    const float bar = t->BarPixels();
    // Screen y runs upwards, so half a bar below the full height is the middle of the band.
    Input::InjectPointerDown({400.0f, static_cast<float>(Screen::Height()) - 0.5f * bar});
    Input::InjectPointerUp({400.0f, static_cast<float>(Screen::Height()) - 0.5f * bar});
    rig.Step();
    EXPECT_EQ(t->gold, 960);
}

TEST_F(TidesBoard, UpgradeAndSellPrices) {
    Tower* cannon = Build(TowerType::Cannon, {4, 6});
    ASSERT_NE(cannon, nullptr);
    t->SelectTower(cannon);
    EXPECT_EQ(t->UpgradePrice(*cannon), 50);  // 40 x 1.25
    t->blessings[Blessings::Index(Blessing::MasterBuilder)] = 1;
    EXPECT_EQ(t->UpgradePrice(*cannon), 35);
    // Cleared again so that the upgrade below costs 50 and not 35.
    t->blessings[Blessings::Index(Blessing::MasterBuilder)] = 0;

    t->gold = 49;
    t->UpgradeSelected();
    EXPECT_EQ(t->message, "Upgrading costs 50 gold.");
    EXPECT_EQ(cannon->Level, 1);
    t->gold = 100;
    t->UpgradeSelected();
    EXPECT_EQ(cannon->Level, 2);
    EXPECT_EQ(t->gold, 50);
    EXPECT_EQ(t->SelectedTower(), cannon);

    // The 90 is the 40 paid to build plus the 50 for the upgrade. Salvage then refunds it in full,
    // which takes the gold from 50 to 140.
    EXPECT_EQ(t->SellPrice(*cannon), 63);  // floor(0.7 x 90)
    t->blessings[Blessings::Index(Blessing::Salvage)] = 1;
    EXPECT_EQ(t->SellPrice(*cannon), 90);
    t->SellSelected();
    EXPECT_EQ(t->gold, 140);
    EXPECT_EQ(t->TowerAt({4, 6}), nullptr);
    EXPECT_EQ(t->SelectedTower(), nullptr);
    EXPECT_EQ(t->Maze().Piece({4, 6}), TidePiece::None);

    Tower* reef = Build(TowerType::Reef, {4, 6});
    ASSERT_NE(reef, nullptr);
    EXPECT_FALSE(reef->CanUpgrade());
    t->SelectTower(reef);
    t->UpgradeSelected();
    EXPECT_EQ(reef->Level, 1);
}

TEST(TidesRangeRing, IsTheRangeRingPictureInItsTint) {
    // Both rings have a picture here; the board takes the range ring, not the
    // map's selection marker.
    const auto dir = std::filesystem::path(::testing::TempDir()) / "qv_tides_rings";
    std::filesystem::create_directories(dir);
    for (const char* name : {"fx_select", "fx_ring"}) {
        // 4 x 4 pixels of 4 bytes make the 64, every one 255: opaque white.
        CapturedImage image{.width = 4, .height = 4, .rgba = std::vector<std::uint8_t>(64, 255)};
        std::string error;
        ASSERT_TRUE(WritePng(image, (dir / (std::string(name) + ".png")).string(), &error)) << error;
    }
    // The art folder has the same name as the directory filled above, and the files are written
    // before the rig starts.
    ScreenRig rig({.artFolder = "qv_tides_rings", .seed = 5, .rig = {}});
    auto* tides = rig.host->AddComponent<GameManager>();
    tides->Init(rig.camera);
    const GameObject* indicator = tides->gameObject.FindChild("RangeIndicator");
    ASSERT_NE(indicator, nullptr);
    const GameObject* ring = indicator->FindChild("Ring");
    ASSERT_NE(ring, nullptr);
    const SpriteRenderer* sr = ring->GetComponent<SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    // Without this check the next comparison would also pass if both sprites were null.
    ASSERT_NE(SpriteFactory::Art("fx_ring"), nullptr);
    EXPECT_EQ(sr->sprite, SpriteFactory::Art("fx_ring"));
    EXPECT_EQ(sr->color, (Color{1.0f, 1.0f, 1.0f, 0.6f}));
    EXPECT_EQ(sr->sortingOrder, 4);
}

TEST_F(TidesBoard, SlowsAndBoostsTakeTheStrongestNotTheSum) {
    Tower* pool = Build(TowerType::Whirlpool, {5, 6});
    ASSERT_NE(pool, nullptr);
    t->blessings[Blessings::Index(Blessing::CalmSeas)] = 2;
    Enemy* near = rig.ShipAt(UnitType::Boat, {5.5f, 5.0f, 0.0f}, {5, 5});
    Enemy* far = rig.ShipAt(UnitType::Boat, {12.5f, 1.5f, 0.0f}, {12, 1});
    // The pool's 0.35 beats Calm Seas' 2 x 0.08 = 0.16, giving 0.65; a sum would give 0.49. The
    // far boat is out of the pool's reach and gets 0.84.
    EXPECT_FLOAT_EQ(t->SpeedFactorFor(*near), 1.0f - 0.35f);
    EXPECT_FLOAT_EQ(t->SpeedFactorFor(*far), 1.0f - 0.08f * 2.0f);

    Tower* weak = Build(TowerType::Lighthouse, {10, 6});
    Tower* strong = Build(TowerType::Lighthouse, {11, 6});
    ASSERT_TRUE(weak && strong);
    t->gold = 1000;
    t->SelectTower(strong);
    t->UpgradeSelected();  // boost 0.3 x 1.4 = 0.42
    Tower* cannon = Build(TowerType::Cannon, {10, 7});
    ASSERT_NE(cannon, nullptr);
    t->blessings[Blessings::Index(Blessing::HeavyShot)] = 1;
    // The cannon is near both lighthouses and takes 0.42, not 0.3 + 0.42; Heavy Shot then
    // multiplies it to about 1.846. The lighthouses' own figures below carry no Heavy Shot: the
    // 1.3 there is the weak one's 0.3 boost.
    EXPECT_NEAR(t->TowerBoost(*cannon), 1.42f * 1.3f, 1e-5f);
    EXPECT_NEAR(t->TowerBoost(*weak), 1.42f, 1e-5f);     // from the other one only
    EXPECT_NEAR(t->TowerBoost(*strong), 1.3f, 1e-5f);    // never from itself
}

TEST_F(TidesBoard, BlessedTowersJoinTheBuildBarInOrder) {
    using T = TowerType;
    EXPECT_EQ(t->BuildableTowers(), (std::vector<T>{T::Cannon, T::Harpoon, T::Bell, T::Reef}));
    t->offer = {Blessing::Whirlpool};
    // Taken in the reverse of the bar's order, so the last check shows that the bar keeps its own
    // order. The piece selected afterwards is the one from the latest blessing.
    t->TakeBlessing(Blessing::Lighthouse);
    t->TakeBlessing(Blessing::Whirlpool);
    EXPECT_EQ(t->selected, T::Whirlpool);
    EXPECT_EQ(t->BuildableTowers(), (std::vector<T>{T::Cannon, T::Harpoon, T::Bell, T::Reef, T::Whirlpool, T::Lighthouse}));
}

}  // namespace
}  // namespace qv::test
