// The harbour editor: the tap rule, the selected piece's panel, the palette,
// and the camera fitted over the rebuilt board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "battle/defs.h"
#include "battle/harbor.h"
#include "city_fixture.h"
#include "platform/camera.h"
#include "platform/screen.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"

namespace qv {
namespace {

using test::CityRig;

// Runs the harbour editor on the player's own city, starting each test with an empty layout, a
// level 1 Fortress and 1,000 gold. Some tests hand a cell straight to EditTap, while others go
// through the mouse or the panel buttons. Both routes end in the same state: the pieces in the
// city's harbor list, the selected piece as an index into that list, the picked type and the note.
// A test that writes the list itself must call BuildScene afterwards so that the board matches it.
class CityEditor : public ::testing::Test {
protected:
    CityEditor() {
        me = WorldData::Player();
        me->harbor.clear();
        me->hq = 1;
        WorldData::S->gold = 1000;
        rig.battle->OpenEditor();
        rig.rig->Step();
    }
    int Pieces() const { return static_cast<int>(me->harbor.size()); }

    CityRig rig;
    // Points at the city in the world's data, so what the editor builds, upgrades or removes shows
    // here at once.
    CityData* me = nullptr;
};

// What one tap does, from the state before it.
struct TapCase {
    const char* name;
    int selectedBefore;  // -1 none; 0 the reef on (3, 1); 1 another reef
    Cell cell;
    int piecesAfter;   // the layout starts with two reefs
    int selectedAfter;
};

// CityEditor already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class EditTapTable : public CityEditor, public ::testing::WithParamInterface<TapCase> {};

TEST_P(EditTapTable, FollowsTheTapRule) {
    const TapCase& c = GetParam();
    me->harbor = {{.x = 3, .y = 1, .type = 3, .level = 1}, {.x = 11, .y = 7, .type = 3, .level = 1}};
    rig.battle->selPiece = c.selectedBefore;
    rig.battle->BuildScene();
    rig.battle->pick = TowerType::Reef;
    rig.battle->EditTap(c.cell);
    EXPECT_EQ(Pieces(), c.piecesAfter);
    EXPECT_EQ(rig.battle->selPiece, c.selectedAfter);
}

// The same tap on (4, 7) gives three pieces with nothing selected, but two when piece 0 was
// selected, because that tap is spent on the deselect. A newly built piece is not selected. Index
// 7 lies past the two stored reefs, so it must not use up the tap as a real selection would. The
// board is 15 by 9, which makes x = 15 the first column outside it.
INSTANTIATE_TEST_SUITE_P(
    Taps, EditTapTable,
    ::testing::Values(
        TapCase{"water_nothing_selected_builds", -1, {4, 7}, 3, -1},
        TapCase{"water_with_a_piece_selected_only_deselects", 0, {4, 7}, 2, -1},
        TapCase{"a_piece_selects_it", -1, {3, 1}, 2, 0},
        TapCase{"the_selected_piece_again_deselects", 0, {3, 1}, 2, -1},
        TapCase{"another_piece_selects_that_one", 0, {11, 7}, 2, 1},
        TapCase{"outside_the_board_never_builds", -1, {15, 4}, 2, -1},
        TapCase{"outside_the_board_deselects", 1, {-1, -3}, 2, -1},
        TapCase{"a_reserved_cell_is_refused", -1, {1, 4}, 2, -1},
        TapCase{"a_removed_index_counts_as_nothing_selected", 7, {4, 7}, 3, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CityEditor, ASecondTapOnWaterBuildsAfterTheDeselect) {
    me->harbor = {{.x = 3, .y = 1, .type = 3, .level = 1}};
    rig.battle->selPiece = 0;
    rig.battle->BuildScene();
    const int gold = WorldData::S->gold;
    rig.battle->EditTap({5, 7});
    EXPECT_EQ(Pieces(), 1);
    rig.battle->EditTap({5, 7});
    ASSERT_EQ(Pieces(), 2);
    EXPECT_EQ(me->harbor[1], (HarborPiece{.x = 5, .y = 7, .type = 3, .level = 1}));
    // One reef costs 30, and that is the whole change over both taps, so the deselecting tap
    // charged nothing.
    EXPECT_EQ(WorldData::S->gold, gold - 30);
}

TEST_F(CityEditor, RefusalsGoToTheNoteLine) {
    // This is the cell just inside the left gate at (0, 4).
    rig.battle->EditTap({1, 4});
    EXPECT_EQ(rig.battle->note, "Keep the gates and the Fortress clear.");
    rig.battle->pick = TowerType::Cannon;
    rig.battle->EditTap({7, 1});
    EXPECT_EQ(rig.battle->note, "Towers can't go there.");
    rig.rig->Step(2);
    EXPECT_NE(test::FindLabel("Towers can't go there."), nullptr);
    EXPECT_EQ(Pieces(), 0);
}

TEST_F(CityEditor, AMouseTapOnTheWaterBuildsThePickedPiece) {
    rig.rig->Step(2);
    // Cells are one unit wide and Origin is the board's corner, so adding 4.5 and 6.5 hits the
    // middle of cell (4, 6).
    const Vec3 cell{rig.battle->Origin.x + 4.5f, rig.battle->Origin.y + 6.5f, 0.0f};
    test::EngineRig::TapWorld(cell);
    rig.rig->Step(2);
    ASSERT_EQ(Pieces(), 1);
    EXPECT_EQ(me->harbor[0].x, 4);
    EXPECT_EQ(me->harbor[0].y, 6);
    // The scene shows it, and tapping it selects it and opens its panel.
    test::EngineRig::TapWorld(cell);
    rig.rig->Step(2);
    EXPECT_EQ(rig.battle->selPiece, 0);
    EXPECT_NE(test::FindLabel("Blocks boats and sirens. Krakens dive under it!"), nullptr);
    // The button that removes the reef is labelled with its refund, 21 gold for a piece that cost
    // 30.
    ASSERT_TRUE(test::Click("+21"));
    rig.rig->Step(2);
    EXPECT_EQ(Pieces(), 0);
    // The index must be cleared with the piece, or it would point past the end of the now empty
    // list.
    EXPECT_EQ(rig.battle->selPiece, -1);
}

TEST_F(CityEditor, TheSelectedTowerUpgradesFromItsPanel) {
    rig.battle->pick = TowerType::Cannon;
    rig.battle->EditTap({3, 1});
    ASSERT_EQ(Pieces(), 1);
    // The first tap only built the tower; this second one on the same cell selects it and opens
    // its panel.
    rig.battle->EditTap({3, 1});
    rig.rig->Step(2);
    // Read before the click, because the upgrade button is found by its price at the current
    // level.
    const int cost = Harbor::UpgradeCost(me->harbor[0]);
    EXPECT_NE(test::FindLabel("Cannon  Lv 1/3"), nullptr);
    ASSERT_TRUE(test::Click(std::to_string(cost)));
    rig.rig->Step(2);
    EXPECT_EQ(me->harbor[0].level, 2);
    EXPECT_NE(test::FindLabel("Cannon  Lv 2/3"), nullptr);
}

TEST_F(CityEditor, AfterAChangeTheCameraIsAlreadyFittedOverTheBoard) {
    rig.rig->Step();
    Camera* cam = rig.camera;
    // Knock the camera off, then change the layout from a tap: the rebuild fits it at once.
    cam->transform.SetPosition({0.0f, 0.0f, 0.0f});
    // No frame is stepped between this tap and the checks, so the fit has to happen inside the tap
    // itself.
    rig.battle->EditTap({4, 7});
    ASSERT_EQ(Pieces(), 1);
    // The fit by hand: bar = max(36, 720 / 11); top 0.85 bar, bottom 1.6 bar.
    const float h = 720.0f;
    const float bar = std::max(36.0f, h / 11.0f);
    const float top = 0.85f * bar, bottom = 1.6f * bar;
    const float f = (h - top - bottom) / h;
    // The larger size wins, so the board fits both ways. Here bar is about 65.5 and f about 0.777,
    // giving 7.27 for the height against 4.89 for the width.
    const float s = std::max(5.65f / f, 8.7f / (1280.0f / h));
    EXPECT_NEAR(cam->orthographicSize, s, 1e-4f);
    const Vec3 p = cam->transform.Position();
    EXPECT_NEAR(p.x, 7.5f, 1e-4f);
    // The bottom bar is taller than the top one, so the camera sits about 0.5 below the board's
    // middle, at y of about -96.0. An orthographic size is half the view's height, so s / h per
    // pixel already halves the difference between the bars.
    EXPECT_NEAR(p.y, -100.0f + 4.5f + (top - bottom) * s / h, 1e-4f);
}

TEST_F(CityEditor, EveryChangeRedrawsTheRingAndTheRoutePreview) {
    auto rings = [&] {
        int n = 0;
        for (GameObject* child : rig.battle->root->Children()) n += child->FindChild("Selected") ? 1 : 0;
        return n;
    };
    // Finds a preview dot by position, within 0.01 of the cell's centre, and returns its colour,
    // or nothing if no dot lies there.
    auto dotAt = [&](Cell c) -> std::optional<Color> {
        const Vec3 p = rig.battle->field->CellCenter(c);
        for (GameObject* child : rig.battle->root->Children()) {
            if (child->Name() != "RouteDot") continue;
            const Vec3 q = child->transform.Position();
            if (std::abs(q.x - p.x) < 0.01f && std::abs(q.y - p.y) < 0.01f) return child->GetComponent<SpriteRenderer>()->color;
        }
        return std::nullopt;
    };
    const Color surface{0.45f, 1.0f, 0.9f, 0.55f};
    const Color divers{0.8f, 0.55f, 1.0f, 0.7f};
    // The left gate's straight way to the Fortress runs along row 4.
    EXPECT_EQ(dotAt({3, 4}), surface);
    rig.battle->EditTap({3, 4});  // a reef across it: only the krakens still go that way, under it
    ASSERT_EQ(Pieces(), 1);
    EXPECT_EQ(dotAt({3, 4}), divers);
    EXPECT_EQ(rings(), 0);
    rig.battle->EditTap({3, 4});
    EXPECT_EQ(rig.battle->selPiece, 0);
    EXPECT_EQ(rings(), 1);
    // Tapping the selected reef again drops the selection, so its ring must go with the rebuilt
    // scene.
    rig.battle->EditTap({3, 4});
    EXPECT_EQ(rings(), 0);
}

TEST_F(CityEditor, ThePaletteStartsWithTheReefAndPickingBuildsNothing) {
    rig.rig->Step(2);
    // Reef 30; the first city tower is the Cannon at 3 x 40.
    ASSERT_TRUE(test::Click("120"));
    rig.rig->Step(2);
    EXPECT_EQ(rig.battle->pick, TowerType::Cannon);
    // The click on the palette must not also count as a tap on the water behind it.
    EXPECT_EQ(Pieces(), 0);
    ASSERT_TRUE(test::Click("30"));
    rig.rig->Step(2);
    EXPECT_EQ(rig.battle->pick, TowerType::Reef);
}

}  // namespace
}  // namespace qv
