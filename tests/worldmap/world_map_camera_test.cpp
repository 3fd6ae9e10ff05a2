// The map's camera: clamping at the board, zoom limits of wheel and pinch,
// drags against the dpi threshold, taps that select, and taps on the GUI.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "platform/input.h"
#include "platform/screen.h"
#include "support/gui_rig.h"
#include "worldmap/map_fixture.h"

namespace qv {
namespace {

using test::MapRig;

// Hand-worked bounds at 1280 x 720 (aspect 16/9), board corner (0, 100):
// half-width hw = zoom * 16/9; x in [hw - 1.2, 54 - hw + 1.2] while 2 hw < 56.4,
// else 27; y in [100 + zoom - 2.2, 136 - zoom + 2] while 2 zoom < 38.4, else 118.
struct ClampCase {
    float zoom;
    Vec2 asked;
    Vec2 expected;
};
constexpr ClampCase kClamps[] = {
    {6.5f, {-50.0f, 0.0f}, {10.355556f, 104.3f}},
    {6.5f, {100.0f, 500.0f}, {43.644444f, 131.5f}},
    {6.5f, {20.0f, 115.0f}, {20.0f, 115.0f}},
    {15.0f, {0.0f, 0.0f}, {25.466667f, 112.8f}},
    {15.0f, {60.0f, 200.0f}, {28.533333f, 123.0f}},
    {16.0f, {3.0f, 90.0f}, {27.0f, 113.8f}},  // 2 hw = 56.9: held at the centre
    {18.0f, {50.0f, 0.0f}, {27.0f, 115.8f}},
    {18.0f, {50.0f, 999.0f}, {27.0f, 120.0f}},
    {20.0f, {1.0f, 1.0f}, {27.0f, 118.0f}},  // taller than 38.4: centred on y too
};

TEST(WorldMapCamera, ClampsToTheBoardWithItsMargins) {
    MapRig m;
    for (const ClampCase& c : kClamps) {
        m.map->camZoom = c.zoom;
        m.map->camPos = {c.asked.x, c.asked.y, 0.0f};
        m.map->ApplyCamera();
        EXPECT_NEAR(m.map->camPos.x, c.expected.x, 1e-4f) << "zoom " << c.zoom;
        EXPECT_NEAR(m.map->camPos.y, c.expected.y, 1e-4f) << "zoom " << c.zoom;
        EXPECT_EQ(m.camera->orthographicSize, c.zoom);
        const Vec3 at = m.camera->transform.Position();
        EXPECT_EQ(at, (Vec3{m.map->camPos.x, m.map->camPos.y, -10.0f}));
    }
}

TEST(WorldMapCamera, WheelZoomsByTenthsWithinTheLimits) {
    MapRig m;
    m.rig->Step(3);
    const Vec2 middle{640.0f, 360.0f};
    Input::InjectPointerMove(middle);
    Input::InjectWheel(1.0f);
    m.rig->Step(1);
    EXPECT_FLOAT_EQ(m.map->camZoom, 6.5f * 0.9f);
    Input::InjectWheel(-1.0f);
    m.rig->Step(1);
    EXPECT_FLOAT_EQ(m.map->camZoom, 6.5f * 0.9f * 1.1f);
    for (int i = 0; i < 40; ++i) {
        Input::InjectWheel(1.0f);
        m.rig->Step(1);
    }
    EXPECT_EQ(m.map->camZoom, WorldMap::MinZoom);
    for (int i = 0; i < 40; ++i) {
        Input::InjectWheel(-1.0f);
        m.rig->Step(1);
    }
    EXPECT_EQ(m.map->camZoom, WorldMap::MaxZoom);

    // Over the top bar the wheel does nothing.
    const float zoom = m.map->camZoom;
    Input::InjectPointerMove(test::GuiToScreen({5.0f, 10.0f}));
    Input::InjectWheel(1.0f);
    m.rig->Step(1);
    EXPECT_EQ(m.map->camZoom, zoom);
}

TEST(WorldMapCamera, PinchScalesByTheFingerDistance) {
    MapRig m;
    m.rig->Step(2);
    Input::InjectTouch(1, TouchPhase::Began, {500.0f, 360.0f});
    Input::InjectTouch(2, TouchPhase::Began, {600.0f, 360.0f});
    m.rig->Step(1);  // the first distance, 100 px: nothing changes yet
    EXPECT_EQ(m.map->camZoom, 6.5f);
    Input::InjectTouch(2, TouchPhase::Moved, {700.0f, 360.0f});
    m.rig->Step(1);  // 100 -> 200 px: half the half-height
    EXPECT_FLOAT_EQ(m.map->camZoom, 3.25f);
    Input::InjectTouch(2, TouchPhase::Moved, {1500.0f, 360.0f});
    m.rig->Step(1);
    EXPECT_EQ(m.map->camZoom, WorldMap::MinZoom);
    Input::InjectTouch(2, TouchPhase::Moved, {500.5f, 360.0f});
    m.rig->Step(1);  // within a pixel of the first finger: kept
    EXPECT_EQ(m.map->camZoom, WorldMap::MinZoom);
    Input::InjectTouch(2, TouchPhase::Moved, {1700.0f, 360.0f});
    m.rig->Step(1);  // 0.5 -> 1200 px: zoom 3 / 2400, held at 3
    EXPECT_EQ(m.map->camZoom, WorldMap::MinZoom);
    Input::InjectTouch(2, TouchPhase::Moved, {505.0f, 360.0f});
    m.rig->Step(1);  // 1200 -> 5 px would be zoom 720: held at 18
    EXPECT_EQ(m.map->camZoom, WorldMap::MaxZoom);
    EXPECT_TRUE(m.map->dragging);
}

// A press that travels up to the threshold and is released taps; beyond it, it pans.
struct DragCase {
    float dpi;
    float travel;
    bool taps;
};
void PrintTo(const DragCase& c, std::ostream* os) {
    *os << "{dpi " << c.dpi << ", travel " << c.travel << " px, " << (c.taps ? "taps" : "pans") << "}";
}
class WorldMapDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(WorldMapDrag, ThresholdFollowsTheDpi) {
    const DragCase c = GetParam();
    MapRig m({.dpi = c.dpi});
    EXPECT_FLOAT_EQ(WorldMap::DragThreshold(), std::max(12.0f, c.dpi * 0.08f));
    // Open sea in the middle of the board, far from every clamp.
    m.Look({27.0f, 118.0f, 0.0f});
    m.rig->Step(3);
    m.map->sel = WorldMap::Sel::Train;  // sentinel: any tap replaces it
    const Vec3 before = m.map->camPos;
    const Vec2 start{640.0f, 400.0f};
    Input::InjectPointerMove(start);
    Input::InjectPointerDown(start);
    m.rig->Step(1);
    Input::InjectPointerMove(start + Vec2{c.travel, 0.0f});
    m.rig->Step(1);
    Input::InjectPointerUp(start + Vec2{c.travel, 0.0f});
    m.rig->Step(1);
    if (c.taps) {
        EXPECT_NE(m.map->sel, WorldMap::Sel::Train);
        EXPECT_EQ(m.map->camPos, before);
    } else {
        EXPECT_EQ(m.map->sel, WorldMap::Sel::Train);
        // The world under the finger follows it: travel px at 13 world units per 720 px.
        EXPECT_NEAR(m.map->camPos.x, before.x - c.travel * 13.0f / 720.0f, 1e-4f);
        EXPECT_EQ(m.map->camPos.y, before.y);
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, WorldMapDrag,
                         ::testing::Values(DragCase{100.0f, 11.0f, true}, DragCase{100.0f, 13.0f, false},
                                           DragCase{400.0f, 31.0f, true}, DragCase{400.0f, 33.0f, false}),
                         [](const ::testing::TestParamInfo<DragCase>& info) {
                             return "dpi" + std::to_string(static_cast<int>(info.param.dpi)) + "_travel" +
                                    std::to_string(static_cast<int>(info.param.travel));
                         });

// Taps through the rig select what stands on the tapped plot.
TEST(WorldMapCamera, TapsSelectWhatIsThere) {
    MapRig m;
    const WorldSave& s = *WorldData::S;
    WorldMap& map = *m.map;
    const CityData& me = *WorldData::Player();
    const auto cellCentre = [](Cell c) { return WorldMap::Origin + Vec3{c.x + 0.5f, c.y + 0.5f, 0.0f}; };
    const auto tap = [&](Vec3 world) {
        m.Look(world);
        m.rig->Step(3);
        map.sel = WorldMap::Sel::Train;
        test::EngineRig::TapWorld(world);
        m.rig->Step(1);
    };

    tap(cellCentre(me.Center()));
    EXPECT_EQ(map.sel, WorldMap::Sel::MyFortress);
    for (int slot : {0, 4, 7}) {
        tap(cellCentre(me.Center() + WorldData::SlotOffsets[static_cast<std::size_t>(slot)]));
        EXPECT_EQ(map.sel, WorldMap::Sel::MySlot);
        EXPECT_EQ(map.selSlot, slot);
        EXPECT_EQ(map.highlight->transform.LocalScale().x, 1.0f);
    }

    int rival = -1;
    for (int i = 0; i < static_cast<int>(s.cities.size()) && rival < 0; ++i) rival = s.cities[static_cast<std::size_t>(i)].isPlayer ? -1 : i;
    ASSERT_GE(rival, 0);
    const CityData& other = s.cities[static_cast<std::size_t>(rival)];
    tap(cellCentre(other.Center() + Cell{1, -1}));
    EXPECT_EQ(map.sel, WorldMap::Sel::City);
    EXPECT_EQ(map.selCity, rival);
    EXPECT_EQ(map.highlight->transform.LocalScale().x, 3.0f);
    EXPECT_EQ(map.highlight->transform.Position(), cellCentre(other.Center()));

    ASSERT_FALSE(s.clans.empty());
    const int clan = static_cast<int>(s.clans.size()) - 1;
    const CellRect catchBlock = s.clans.back().CatchBlock();
    tap(cellCentre({catchBlock.x, catchBlock.y + 2}));
    EXPECT_EQ(map.sel, WorldMap::Sel::Catch);
    EXPECT_EQ(map.selClan, clan);

    ASSERT_FALSE(s.npcs.empty());
    tap(cellCentre(s.npcs[0].Center()));
    EXPECT_EQ(map.sel, WorldMap::Sel::Npc);
    EXPECT_EQ(map.selNpc, 0);

    // The first plot with nothing on it.
    Cell sea{-1, -1};
    for (int px = 0; px < 18 && sea.x < 0; ++px) {
        for (int py = 0; py < 12 && sea.x < 0; ++py) {
            if (!WorldData::CityAt(px, py) && WorldData::CatchAt(px, py) < 0 && WorldData::NpcAt(px, py) < 0) sea = {px, py};
        }
    }
    ASSERT_GE(sea.x, 0);
    tap(cellCentre({sea.x * 3 + 2, sea.y * 3}));
    EXPECT_EQ(map.sel, WorldMap::Sel::OpenSea);
    EXPECT_EQ(map.selPlot, sea);

    // In the margin beyond the board's left edge the selection clears and the marker hides.
    tap(WorldMap::Origin + Vec3{-0.6f, 18.0f, 0.0f});
    EXPECT_EQ(map.sel, WorldMap::Sel::None);
    EXPECT_FALSE(map.highlight->ActiveSelf());
}

// A tap on the top bar never reaches the sea below it.
TEST(WorldMapCamera, TapOnThePanelStaysOnThePanel) {
    MapRig m;
    m.Look({27.0f, 118.0f, 0.0f});
    m.rig->Step(3);
    m.map->sel = WorldMap::Sel::Train;
    const Vec2 onBar{5.0f, 0.4f * Ui::Bar()};
    test::TapGui(onBar);
    m.rig->Step(2);
    EXPECT_EQ(m.map->sel, WorldMap::Sel::Train);
    // A drag that starts on the bar does not pan either.
    const Vec3 before = m.map->camPos;
    test::PressGui(onBar);
    m.rig->Step(1);
    Input::InjectPointerMove(test::GuiToScreen(onBar + Vec2{0.0f, 200.0f}));
    m.rig->Step(1);
    test::ReleaseGui(onBar + Vec2{0.0f, 200.0f});
    m.rig->Step(1);
    EXPECT_EQ(m.map->camPos, before);
    EXPECT_EQ(m.map->sel, WorldMap::Sel::Train);
    // The same tap just below the bar reaches the sea.
    test::TapGui({5.0f, 3.0f * Ui::Bar()});
    m.rig->Step(1);
    EXPECT_NE(m.map->sel, WorldMap::Sel::Train);
}

TEST(WorldMapCamera, ShakeOnlyFromEventsOnScreenAndFadesUnscaled) {
    MapRig m({.frameStep = 0.125});
    m.Look({27.0f, 118.0f, 0.0f});
    m.rig->Step(2);
    m.map->Shake(m.map->camPos + Vec3{40.0f, 0.0f, 0.0f}, 0.5f);
    EXPECT_EQ(m.map->shake, 0.0f);
    m.map->Shake(m.map->camPos, 0.35f);
    m.map->Shake(m.map->camPos, 1.0f);
    EXPECT_EQ(m.map->shake, 1.0f);
    Time::SetTimeScale(0.0f);
    m.rig->Step(1);  // 0.125 s of unscaled time at 2.5 per second
    EXPECT_FLOAT_EQ(m.map->shake, 1.0f - 2.5f * 0.125f);
}

}  // namespace
}  // namespace qv
