// The city view's scene and input: what opening builds, the camera, taps and
// selection, dragging towers between slots, the drag threshold, presses that
// start on the GUI, and the range ring.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "battle/sea_field.h"
#include "battle/tower.h"
#include "city_view_rig.h"
#include "platform/camera.h"
#include "platform/capture.h"
#include "platform/color.h"
#include "platform/render_backend.h"
#include "platform/sprite_renderer.h"

namespace qv::test {
namespace {

using Sel = CityView::Sel;
// These go as plain numbers into slotType, where -1 stands for an empty slot. The opening test
// ties kBell to TowerType::Bell.
constexpr int kCannon = 0, kHarpoon = 1, kBell = 2, kLighthouse = 4;

// Counts the direct children by name. The map comes back by value and non-const, so looking up a
// name that is absent through [] yields 0, and a missing object shows up as a wrong count.
std::map<std::string, int> ChildNames(const GameObject& root) {
    std::map<std::string, int> names;
    for (const GameObject* child : root.Children()) ++names[child->Name()];
    return names;
}

TEST(CityViewScene, OpeningBuildsTheIslandTheBuildingsAndTheCity) {
    CityViewRig rig;
    rig.SetSlot(0, kCannon, 1);
    rig.SetSlot(5, kBell, 2);
    rig.SetBuilding(BuildingType::Shipyard, 3);
    // The rig's constructor has already opened the view on an empty city. Opening again has to
    // build the scene from the records set above, and the exact counts below would catch objects
    // added twice under the root.
    rig.view->Open();
    rig.Step();
    ASSERT_TRUE(rig.view->root);
    std::map<std::string, int> names = ChildNames(*rig.view->root);
    EXPECT_EQ(names["W"], 35 * 18);
    EXPECT_EQ(names["Shore"], 1);
    EXPECT_EQ(names["Path"], 8);
    EXPECT_EQ(names["Pad"], 8);
    EXPECT_EQ(names["Range"], 1);
    EXPECT_EQ(names["Ghost"], 1);
    // Eight slots less the two filled above.
    EXPECT_EQ(names["EmptySlot"], 6);
    for (const char* building : {"Trading Dock", "Armory", "Sea Wall", "Beacon", "Workshop", "Shipyard", "Admiralty", "Treasury"})
        EXPECT_EQ(names[building], 1) << building;

    // Not built yet: faded.
    EXPECT_FLOAT_EQ(rig.view->buildingArt[5]->color.a, 1.0f);
    // The art follows the building order: index 5 is the Shipyard, raised to level 3 above, and
    // index 0 is the Trading Dock, still at level 0.
    EXPECT_FLOAT_EQ(rig.view->buildingArt[0]->color.a, 0.4f);
    // The board's origin is at x = 200, so this is (12.2, 2.3) in board units.
    EXPECT_EQ(rig.view->buildingArt[0]->gameObject.transform.Position(), (Vec3{212.2f, 2.3f, 0.0f}));

    // The Fortress and the two towers stand on the board at their cells.
    int towers = 0;
    for (const Handle<Tower>& t : rig.view->field->Towers) {
        ASSERT_TRUE(t);
        ++towers;
        if (t->Def.type == TowerType::Fortress) {
            EXPECT_EQ(t->Tile, (Cell{7, 5}));
        }
        if (t->Def.type == TowerType::Bell) {
            // Slot 5 lies one cell left of and one above the Fortress at (7, 5).
            EXPECT_EQ(t->Tile, (Cell{6, 6}));
            EXPECT_EQ(t->Level, 2);
        }
    }
    // The Fortress plus the Cannon and the Bell. The checks in the loop run just for towers that
    // exist, so this count is what catches a missing one.
    EXPECT_EQ(towers, 3);

    // The path to the Trading Dock: from (7.5, 5.5) to (12.2, 2.3).
    int dockPaths = 0;
    for (const GameObject* child : rig.view->root->Children()) {
        if (child->Name() != "Path") continue;
        const Vec3 p = child->transform.Position();
        // The eight paths share one name, so the dock's is picked by its centre, the midpoint of
        // its two ends: x = 200 + (7.5 + 12.2) / 2 = 209.85, y = (5.5 + 2.3) / 2 = 3.9.
        if (std::fabs(p.x - 209.85f) > 1e-3f || std::fabs(p.y - 3.9f) > 1e-3f) continue;
        ++dockPaths;
        // The x scale is the path's length: sqrt(4.7² + 3.2²) = 5.68595. The y scale is its width.
        EXPECT_NEAR(child->transform.LocalScale().x, 5.68595f, 1e-4f);
        EXPECT_NEAR(child->transform.LocalScale().y, 0.28f, 1e-6f);
        // Rotation is in degrees. Comparing cosine and sine rather than the angle accepts a full
        // extra turn but still pins the direction, from the Fortress down and to the right towards
        // the dock.
        const float a = child->transform.Rotation() * 3.14159265f / 180.0f;
        EXPECT_NEAR(std::cos(a), 4.7f / 5.68595f, 1e-4f);
        EXPECT_NEAR(std::sin(a), -3.2f / 5.68595f, 1e-4f);
    }
    EXPECT_EQ(dockPaths, 1);
}

// The island picture keeps its aspect, as large as fits the shore's 14.8 x 9.6;
// the plain square stands in stretched to the whole shore.
struct ShoreCase {
    // Goes into both the folder name and the test's name, so it has to be unique and made of
    // letters, digits or underscores.
    const char* name;
    int width, height;  // of the picture; 0 = none
    // The tighter side decides. A 200 x 100 picture fills the width, 14.8, and is 7.4 high; a 100
    // x 200 one fills the height, 9.6, and is 4.8 wide; a square one stops at 9.6 both ways.
    float drawnWidth, drawnHeight;
};

class CityViewShore : public ::testing::TestWithParam<ShoreCase> {};

TEST_P(CityViewShore, TheIslandIsDrawnAtItsPicturesAspect) {
    const ShoreCase c = GetParam();
    const std::string folder = std::string("qv_city_shore_") + c.name;
    const auto dir = std::filesystem::path(::testing::TempDir()) / folder;
    // A picture left by an earlier run would be picked up again, which would spoil the "none" case
    // above all, as it needs an empty folder.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (c.width > 0) {
        // Four bytes a pixel. The picture's content does not matter here, just its width and
        // height.
        CapturedImage image{.width = c.width, .height = c.height,
                            .rgba = std::vector<std::uint8_t>(static_cast<std::size_t>(c.width) * c.height * 4, 200)};
        std::string error;
        ASSERT_TRUE(WritePng(image, (dir / "island.png").string(), &error)) << error;
    }
    // The picture must be on disk before this line, because the rig's constructor already opens
    // the view and builds the shore.
    CityViewRig rig({}, folder);
    const GameObject* shore = nullptr;
    for (const GameObject* child : rig.view->root->Children())
        if (child->Name() == "Shore") shore = child;
    ASSERT_NE(shore, nullptr);
    const SpriteRenderer* sr = shore->GetComponent<SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    // The sprite's own size times the object's scale gives the drawn size, so the check holds
    // however many pixels the sprite counts to a unit.
    const Vec2 size = sr->sprite->WorldSize();
    const Vec3 scale = shore->transform.LocalScale();
    EXPECT_NEAR(size.x * scale.x, c.drawnWidth, 1e-4f);
    EXPECT_NEAR(size.y * scale.y, c.drawnHeight, 1e-4f);
    EXPECT_EQ(shore->transform.Position(), (Vec3{207.5f, 5.0f, 0.0f}));
}

INSTANTIATE_TEST_SUITE_P(Pictures, CityViewShore,
                         ::testing::Values(ShoreCase{"none", 0, 0, 14.8f, 9.6f}, ShoreCase{"square", 128, 128, 9.6f, 9.6f},
                                           ShoreCase{"wide", 200, 100, 14.8f, 7.4f}, ShoreCase{"tall", 100, 200, 4.8f, 9.6f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CityViewScene, HidingDropsTheSceneAndOpeningStartsWithNothingSelected) {
    CityViewRig rig;
    // Sets up a selection and an open panel, so that the checks after reopening have something to
    // see cleared.
    rig.view->DebugSelectSlot(4);
    rig.view->researchOpen = true;
    rig.view->Hide();
    EXPECT_FALSE(rig.view->root);
    EXPECT_FALSE(rig.view->Enabled());
    EXPECT_EQ(GameObject::Find("CityView"), nullptr);
    rig.view->Open();
    EXPECT_TRUE(rig.view->Enabled());
    EXPECT_EQ(rig.view->sel, Sel::None);
    EXPECT_FALSE(rig.view->researchOpen);
    // The slot number outlives the selection it belonged to, so it means nothing until sel is
    // checked to be Slot.
    EXPECT_EQ(rig.view->selSlot, 4);  // kept from last time
    // A tutorial point is a world position, here the same one the Trading Dock's art has.
    // "fortress" has no point and gives an empty optional.
    EXPECT_EQ(CityView::TutorialPoint("dock"), (std::optional<Vec3>{Vec3{212.2f, 2.3f, 0.0f}}));
    EXPECT_EQ(CityView::TutorialPoint("fortress"), std::nullopt);
}

struct CameraCase {
    int width, height;
    // The orthographic size is half the visible height. At 720 x 1280 the aspect is 0.5625, so 8 /
    // 0.5625 = 14.222 keeps 8 units visible on each side of the centre; at 1280 x 720 that would
    // need just 4.5, and the minimum of 6.8 wins.
    float size;
};

class CityViewCamera : public ::testing::TestWithParam<CameraCase> {};

TEST_P(CityViewCamera, FitsTheBoardToTheScreen) {
    const CameraCase c = GetParam();
    RigOptions options;
    options.width = c.width;
    options.height = c.height;
    // The screen size has to be in the options, since the camera takes its place while the rig is
    // being constructed.
    CityViewRig rig(options);
    EXPECT_NEAR(rig.camera->orthographicSize, c.size, 1e-4f);
    EXPECT_EQ(rig.camera->gameObject.transform.Position(), (Vec3{207.5f, 4.45f, -10.0f}));
}

// max(6.8, 8 / (W / H))
INSTANTIATE_TEST_SUITE_P(Screens, CityViewCamera,
                         ::testing::Values(CameraCase{1280, 720, 6.8f}, CameraCase{720, 1280, 14.22222f},
                                           CameraCase{1000, 1000, 8.0f}, CameraCase{2400, 1080, 6.8f}));

TEST(CityViewTap, SelectsBuildingsTheFortressAndSlots) {
    CityViewRig rig;
    rig.SetSlot(1, kCannon, 1);
    // SetSlot writes the record alone. The city is built again from it so that the Cannon stands
    // on the board before the taps.
    rig.view->BuildCity();
    CityView& v = *rig.view;

    rig.Tap(CityView::BuildingPos(BuildingType::Shipyard) + Vec3{1.0f, 0.0f, 0.0f});  // within 1.045
    EXPECT_EQ(v.sel, Sel::Building);
    EXPECT_EQ(v.selBuilding, BuildingType::Shipyard);
    EXPECT_FALSE(rig.RingShown());

    rig.Tap(rig.CellPoint(CityView::Center));
    EXPECT_EQ(v.sel, Sel::Fortress);
    ASSERT_TRUE(rig.RingShown());
    // The ring's scale is a diameter, twice the range.
    EXPECT_FLOAT_EQ(rig.RingScale(), 6.0f);  // Fortress range 3
    EXPECT_EQ(rig.RingPos(), (Vec3{207.5f, 5.5f, 0.0f}));

    rig.Tap(rig.SlotPoint(6));  // empty
    EXPECT_EQ(v.sel, Sel::Slot);
    EXPECT_EQ(v.selSlot, 6);
    // The ring was showing for the Fortress a moment ago, so this checks that moving the selection
    // to an empty slot hides it again.
    EXPECT_FALSE(rig.RingShown());

    rig.Tap(rig.SlotPoint(1));  // a level-1 Cannon
    EXPECT_EQ(v.selSlot, 1);
    ASSERT_TRUE(rig.RingShown());
    EXPECT_FLOAT_EQ(rig.RingScale(), 5.0f);
    EXPECT_EQ(rig.RingPos(), rig.SlotPoint(1));

    // The distance of 1.1 is past the reach of 1.045. A tap on open ground clears the selection
    // and takes the Cannon's ring with it.
    rig.Tap(CityView::BuildingPos(BuildingType::Treasury) + Vec3{0.0f, -1.1f, 0.0f});  // just out of reach: open ground
    EXPECT_EQ(v.sel, Sel::None);
    EXPECT_FALSE(rig.RingShown());

    rig.Tap(CityView::Origin + Vec3{-3.0f, 5.0f, 0.0f});  // water off the board
    EXPECT_EQ(v.sel, Sel::None);
}

TEST(CityViewTap, PanelsOpenHoldOffTheScene) {
    CityViewRig rig;
    rig.SetSlot(0, kCannon, 1);
    rig.view->BuildCity();
    CityView& v = *rig.view;
    // Far left water is not under the panel, so only the open panel keeps the tap away.
    const Vec3 water = CityView::Origin + Vec3{-4.0f, 5.0f, 0.0f};
    // The two panels are tried in turn, one open and the other closed, so that each must hold off
    // the input by itself.
    for (bool research : {true, false}) {
        v.DebugSelect(BuildingType::Armory);
        v.researchOpen = research;
        v.shipsOpen = !research;
        // The covered areas need a few frames to settle after a panel opens or closes.
        rig.Step(3);
        rig.Tap(water);
        EXPECT_EQ(v.sel, Sel::Building) << research;
        // Slot 7 is empty, so a drag that got through would move the Cannon there.
        rig.Drag(rig.SlotPoint(0), rig.SlotPoint(7));
        EXPECT_EQ(rig.Me().slotType[0], kCannon);
        EXPECT_FALSE(v.dragging);
    }
    // The counter-check: with both panels closed the same tap does clear the selection, so it was
    // the open panel that kept it.
    v.researchOpen = v.shipsOpen = false;
    rig.Step(3);
    rig.Tap(water);
    EXPECT_EQ(v.sel, Sel::None);
}

// --- Dragging towers.

struct DragCase {
    const char* name;
    // A case that moves a tower needs a slot here, because the test also expects that slot to be
    // selected afterwards.
    int toSlot;     // >= 0: released over that slot
    Vec3 dropAt;    // otherwise released here
    bool moves;
    std::array<int, 8> types;  // the slots afterwards
    std::array<int, 8> levels;
};

class CityViewDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(CityViewDrag, DropsFollowTheSlotRules) {
    const DragCase c = GetParam();
    CityViewRig rig;
    // The two towers differ in level as well as in type, so a swap that exchanged the types but
    // left the levels behind would fail.
    rig.SetSlot(0, kCannon, 2);
    rig.SetSlot(1, kHarpoon, 1);
    rig.view->BuildCity();
    rig.Step(2);
    const Vec3 to = c.toSlot >= 0 ? rig.SlotPoint(c.toSlot) : c.dropAt;
    // Out over the Fortress first, so that even a drop on the own slot has travelled.
    rig.Drag(rig.SlotPoint(0), rig.CellPoint(CityView::Center), to);

    EXPECT_FALSE(rig.view->dragging);
    EXPECT_FALSE(rig.view->dragGhost->ActiveSelf());
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(rig.Me().slotType[static_cast<std::size_t>(i)], c.types[static_cast<std::size_t>(i)]) << "slot " << i;
        EXPECT_EQ(rig.Me().slotLevel[static_cast<std::size_t>(i)], c.levels[static_cast<std::size_t>(i)]) << "slot " << i;
    }
    if (c.moves) {
        EXPECT_EQ(rig.view->sel, Sel::Slot);
        EXPECT_EQ(rig.view->selSlot, c.toSlot);
        EXPECT_EQ(rig.view->message, "Tower moved.");
        // The scene follows: the destination holds the Cannon, its ring shows it.
        ASSERT_TRUE(rig.RingShown());
        EXPECT_EQ(rig.RingPos(), rig.SlotPoint(c.toSlot));
        // Twice the Cannon's range of 2.5, with a tenth more for level 2 and no workshop: 5.5. The
        // level has travelled with the tower.
        EXPECT_NEAR(rig.RingScale(), 2.0f * 2.5f * 1.1f, 1e-5f);
        // The stored record has it too.
        std::string stored = "\"slotType\":[";
        // For the swap this gives "slotType":[1,0,-1,-1,-1,-1,-1,-1]. The closing bracket added
        // below makes the match cover the whole array, not just its start.
        for (int i = 0; i < 8; ++i) stored += (i ? "," : "") + std::to_string(c.types[static_cast<std::size_t>(i)]);
        EXPECT_NE(WorldData::SavedJson().find(stored + "]"), std::string::npos) << stored;
    } else {
        // The end of a drag is not a tap: drops on the building and on the Fortress select
        // neither, and a refused drop leaves no message.
        EXPECT_EQ(rig.view->sel, Sel::None);
        EXPECT_EQ(rig.view->message, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drops, CityViewDrag,
    ::testing::Values(
        DragCase{"SwapsWithATower", 1, {}, true, {kHarpoon, kCannon, -1, -1, -1, -1, -1, -1}, {1, 2, 0, 0, 0, 0, 0, 0}},
        DragCase{"MovesToAnEmptySlot", 7, {}, true, {-1, kHarpoon, -1, -1, -1, -1, -1, kCannon}, {0, 1, 0, 0, 0, 0, 0, 2}},
        DragCase{"OwnSlot", 0, {}, false, {kCannon, kHarpoon, -1, -1, -1, -1, -1, -1}, {2, 1, 0, 0, 0, 0, 0, 0}},
        DragCase{"Building", -1, CityView::Origin + Vec3{2.8f, 4.95f, 0.0f}, false,
                 {kCannon, kHarpoon, -1, -1, -1, -1, -1, -1}, {2, 1, 0, 0, 0, 0, 0, 0}},
        DragCase{"Fortress", -1, CityView::Origin + Vec3{7.5f, 5.5f, 0.0f}, false,
                 {kCannon, kHarpoon, -1, -1, -1, -1, -1, -1}, {2, 1, 0, 0, 0, 0, 0, 0}},
        DragCase{"Water", -1, CityView::Origin + Vec3{-3.0f, 9.0f, 0.0f}, false,
                 {kCannon, kHarpoon, -1, -1, -1, -1, -1, -1}, {2, 1, 0, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CityViewDragGhost, FollowsThePointerWithTheTurretPicture) {
    CityViewRig rig;
    rig.SetSlot(2, kBell, 1);
    rig.view->BuildCity();
    rig.Step(2);
    EngineRig::PressWorld(rig.SlotPoint(2));
    rig.Step();
    // Pressing alone does not start a drag; the ghost waits for the pointer to travel.
    EXPECT_FALSE(rig.view->dragGhost->ActiveSelf());
    const Vec3 over = CityView::Origin + Vec3{10.25f, 7.75f, 0.0f};
    Input::InjectPointerMove(EngineRig::ScreenOf(over));
    rig.Step();
    ASSERT_TRUE(rig.view->dragGhost->ActiveSelf());
    const Vec3 g = rig.view->dragGhost->transform.Position();
    // On a 720 px high screen 13.6 units are visible, so one pixel is about 0.019 units and the
    // tolerance allows roughly one pixel.
    EXPECT_NEAR(g.x, over.x, 0.02f);
    EXPECT_NEAR(g.y, over.y, 0.02f);
    EXPECT_FLOAT_EQ(rig.view->dragGhost->GetComponent<SpriteRenderer>()->color.a, 0.75f);
    EngineRig::ReleaseWorld(over);
    rig.Step();
    EXPECT_FALSE(rig.view->dragGhost->ActiveSelf());
    // The release was away from the slots, so the tower stays where it was.
    EXPECT_EQ(rig.Me().slotType[2], kBell);
}

TEST(CityViewDrag, APressOnAnEmptySlotNeverDrags) {
    CityViewRig rig;
    rig.SetSlot(1, kCannon, 1);
    rig.view->BuildCity();
    rig.Step(2);
    // The drag ends on the Cannon, so if an empty slot could be picked up, the drop would swap the
    // two slots.
    rig.Drag(rig.SlotPoint(3), rig.SlotPoint(1));
    EXPECT_EQ(rig.Me().slotType[1], kCannon);
    EXPECT_EQ(rig.Me().slotType[3], -1);
    // Its release is a tap where it ended.
    EXPECT_EQ(rig.view->sel, Sel::Slot);
    EXPECT_EQ(rig.view->selSlot, 1);
}

// --- The drag threshold: max(12, 0.08 x dpi) pixels of travel.

struct ThresholdCase {
    float dpi;
    // The straight-line distance counts, not either axis: at 400 dpi, 24 px each way is below the
    // 32 px threshold on both axes but 33.9 px in all, and it drags.
    Vec2 travel;   // pixels from the press
    bool drags;
    // Not read when the case drags; those cases carry -1.
    int tapSlot;   // where the release taps when it does not drag
};

class CityViewThreshold : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(CityViewThreshold, APressBecomesADragOnlyPastTheThreshold) {
    const ThresholdCase c = GetParam();
    RigOptions options;
    options.dpi = c.dpi;
    CityViewRig rig(options);
    rig.SetSlot(0, kCannon, 1);
    rig.view->BuildCity();
    rig.Step(2);
    const Vec2 start = EngineRig::ScreenOf(rig.SlotPoint(0));
    // Press, travel and release each get their own frame, so the view sees the button held at the
    // start point before the pointer moves.
    Input::InjectPointerMove(start);
    Input::InjectPointerDown(start);
    rig.Step();
    // 720 px show 13.6 units: 52.9 px a cell, so travel below 26 px each way stays on the slot.
    const Vec2 end = start + c.travel;
    Input::InjectPointerMove(end);
    rig.Step();
    EXPECT_EQ(rig.view->dragging, c.drags);
    EXPECT_EQ(rig.view->dragGhost->ActiveSelf(), c.drags);
    Input::InjectPointerUp(end);
    rig.Step();
    EXPECT_EQ(rig.Me().slotType[0], kCannon);
    if (c.drags) {
        // Dropped on its own slot: nothing changes, and it is no tap.
        EXPECT_EQ(rig.view->sel, Sel::None);
    } else {
        EXPECT_EQ(rig.view->sel, Sel::Slot);
        // The tap counts where the pointer is released, not where it was pressed. In the 640 dpi
        // case 50 px is nearly a whole cell, so it selects the neighbouring slot.
        EXPECT_EQ(rig.view->selSlot, c.tapSlot);
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, CityViewThreshold,
                         ::testing::Values(ThresholdCase{96.0f, {13.0f, 0.0f}, true, -1},    // 12 px
                                           ThresholdCase{96.0f, {11.0f, 0.0f}, false, 0},
                                           ThresholdCase{400.0f, {22.0f, 22.0f}, false, 0},  // 32 px; 31.1
                                           ThresholdCase{400.0f, {24.0f, 24.0f}, true, -1},  // 33.9
                                           ThresholdCase{640.0f, {50.0f, 0.0f}, false, 1}));  // 51.2 px; ends on slot 1

TEST(CityViewDrag, AHighDpiDragStillMovesTheTower) {
    RigOptions options;
    options.dpi = 400.0f;
    CityViewRig rig(options);
    rig.SetSlot(0, kCannon, 1);
    rig.view->BuildCity();
    rig.Step(2);
    // Well past the threshold of 0.08 x 400 = 32 px.
    rig.Drag(rig.SlotPoint(0), rig.SlotPoint(1));  // one cell: 53 px
    EXPECT_EQ(rig.Me().slotType[0], -1);
    EXPECT_EQ(rig.Me().slotType[1], kCannon);
}

// --- Presses that start on the GUI belong to it.

struct GuiPressCase {
    const char* name;
    Vec2 pressGui;  // GUI pixels; a negative x presses on the scene at the Treasury
    bool reachesScene;
};

class CityViewGuiPress : public ::testing::TestWithParam<GuiPressCase> {};

TEST_P(CityViewGuiPress, NeitherTapsNorDragsFromTheGui) {
    const GuiPressCase c = GetParam();
    CityViewRig rig;
    rig.SetSlot(0, kCannon, 1);
    rig.view->BuildCity();
    rig.Step(3);
    const Vec3 treasury = CityView::BuildingPos(BuildingType::Treasury);
    const Vec2 from = c.pressGui.x < 0.0f ? EngineRig::ScreenOf(treasury) : GuiToScreen(c.pressGui);
    // Makes sure that the press point is covered or open as the case says. If the layout shifted,
    // the test would otherwise go on to check a different situation.
    ASSERT_EQ(Ui::IsCovered(from), !c.reachesScene);
    Input::InjectPointerMove(from);
    Input::InjectPointerDown(from);
    rig.Step();
    // In each case the pointer ends on the Treasury, which is open scene. Judging the release
    // point alone would select it, so the outcome depends on where the press began.
    Input::InjectPointerMove(EngineRig::ScreenOf(treasury));
    rig.Step();
    EngineRig::ReleaseWorld(treasury);
    rig.Step();
    EXPECT_EQ(rig.view->sel, c.reachesScene ? Sel::Building : Sel::None);
    EXPECT_EQ(rig.Me().slotType[0], kCannon);
}

// 1280 x 720: bar 65.45; the bottom panel spans y 615 to 713, the top bar 0 to 56.
INSTANTIATE_TEST_SUITE_P(Presses, CityViewGuiPress,
                         ::testing::Values(GuiPressCase{"BottomPanel", {400.0f, 660.0f}, false},
                                           GuiPressCase{"TopBar", {640.0f, 25.0f}, false},
                                           GuiPressCase{"Scene", {-1.0f, 0.0f}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CityViewGuiPress, APressOnTheGuiOverATowerDoesNotDragIt) {
    CityViewRig rig;
    rig.SetSlot(0, kCannon, 1);
    rig.view->DebugSelect(BuildingType::Dock);  // the bottom panel grows to the full width
    rig.view->BuildCity();
    rig.Step(3);
    const Vec2 panel = GuiToScreen({300.0f, 660.0f});
    ASSERT_TRUE(Ui::IsCovered(panel));
    Input::InjectPointerMove(panel);
    Input::InjectPointerDown(panel);
    rig.Step();
    // The held pointer passes over the Cannon and on to an empty slot. If the view picked up
    // whatever lay under a held pointer, the tower would move to slot 7.
    Input::InjectPointerMove(EngineRig::ScreenOf(rig.SlotPoint(0)));
    rig.Step();
    Input::InjectPointerMove(EngineRig::ScreenOf(rig.SlotPoint(7)));
    rig.Step();
    EngineRig::ReleaseWorld(rig.SlotPoint(7));
    rig.Step();
    EXPECT_EQ(rig.Me().slotType[0], kCannon);
    EXPECT_EQ(rig.Me().slotType[7], -1);
    // Nor does the release count as a tap, which would have selected slot 7 in place of the
    // building.
    EXPECT_EQ(rig.view->sel, Sel::Building);
}

// --- The range ring shows a tower's own reach (level and workshop); a
// lighthouse's support adds damage, never reach.

struct RangeCase {
    const char* name;
    int type, level, workshop, beacon;
    bool lighthouseBeside;
    // Cannon at level 3 with workshop 2: 5 x (1 + 0.1 x 1.3 x 2) = 6.3. Bell at level 2 without a
    // workshop: 5.6 x 1.1 = 6.16, unchanged by the lighthouse and the beacon level of 10.
    float diameter;
};

class CityViewRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(CityViewRange, RingIsTwiceTheTowersRange) {
    const RangeCase c = GetParam();
    CityViewRig rig;
    rig.SetSlot(3, c.type, c.level);  // west of the Fortress
    // The lighthouse has to stand next to the tested tower, or the case would say nothing about
    // its support.
    if (c.lighthouseBeside) rig.SetSlot(0, kLighthouse, 3);  // south of it
    rig.SetBuilding(BuildingType::Workshop, c.workshop);
    rig.SetBuilding(BuildingType::Beacon, c.beacon);
    rig.view->BuildCity();
    rig.Tap(rig.SlotPoint(3));
    ASSERT_TRUE(rig.RingShown());
    EXPECT_NEAR(rig.RingScale(), c.diameter, 1e-4f);
    EXPECT_EQ(rig.RingPos(), rig.SlotPoint(3));
}

// diameter = 2 x range x (1 + 0.1 x (1 + 0.15 x workshop) x (level - 1))
INSTANTIATE_TEST_SUITE_P(
    Towers, CityViewRange,
    ::testing::Values(RangeCase{"Cannon", kCannon, 1, 0, 0, false, 5.0f},
                      RangeCase{"CannonBesideALighthouse", kCannon, 1, 0, 5, true, 5.0f},
                      RangeCase{"CannonLevel3Workshop2", kCannon, 3, 2, 0, false, 6.3f},
                      RangeCase{"BellLevel2BesideALighthouse", kBell, 2, 0, 10, true, 6.16f},
                      RangeCase{"Lighthouse", kLighthouse, 1, 0, 10, false, 3.2f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CityViewRange, TheRingGoesWithTheSelectionAfterBuildingFromThePalette) {
    CityViewRig rig;
    rig.Tap(rig.SlotPoint(4));
    // Gives the GUI time to draw the palette for the selected slot, since the click below finds
    // its button by the drawn text.
    rig.Step(2);
    ASSERT_EQ(rig.view->sel, Sel::Slot);
    EXPECT_FALSE(rig.RingShown());
    ASSERT_TRUE(rig.ClickText("120"));  // a Cannon: 3 x 40
    EXPECT_EQ(rig.Me().slotType[4], kCannon);
    EXPECT_EQ(WorldData::S->gold, 5000 - 120);
    EXPECT_EQ(rig.view->sel, Sel::None);  // building clears the selection
    EXPECT_FALSE(rig.RingShown());
    // The ring must stay hidden over later frames too, not just in the one that built the tower.
    rig.Step(30);
    EXPECT_FALSE(rig.RingShown());
    // Selecting the new tower shows its ring.
    rig.Tap(rig.SlotPoint(4));
    ASSERT_TRUE(rig.RingShown());
    EXPECT_EQ(rig.RingPos(), rig.SlotPoint(4));
    EXPECT_FLOAT_EQ(rig.RingScale(), 5.0f);
}

// The pads, the range ring and the drag ghost: a picture in white, the plain
// shape in its tint.
struct TintCase {
    const char* name;
    bool pictures;
    Color pad, range, ghost;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TintCase. Failures then show the case's name instead of the struct's raw bytes.
void PrintTo(const TintCase& c, std::ostream* os) { *os << c.name; }

class CityViewTints : public ::testing::TestWithParam<TintCase> {
protected:
    // Returns the folder name the rig expects and, for the picture case, writes the pictures
    // first. It therefore has to run before the rig is built, as it does when called in the
    // constructor's arguments.
    static std::string ArtFolder(bool pictures) {
        if (!pictures) return "qv_city_no_art";
        const auto dir = std::filesystem::path(::testing::TempDir()) / "qv_city_rings";
        std::filesystem::create_directories(dir);
        for (const char* name : {"fx_ring", "turret_cannon", "turret_bell"}) {
            // 4 x 4 pixels of four bytes make the 64 bytes.
            CapturedImage image{.width = 4, .height = 4, .rgba = std::vector<std::uint8_t>(64, 200)};
            std::string error;
            // EXPECT rather than ASSERT, because a fatal assertion returns without a value and
            // cannot be used in a function that returns a string.
            EXPECT_TRUE(WritePng(image, (dir / (std::string(name) + ".png")).string(), &error)) << error;
        }
        return "qv_city_rings";
    }
};

TEST_P(CityViewTints, PicturesShowInWhiteAndOnlyThePlainShapesTakeTheirTint) {
    const TintCase& c = GetParam();
    CityViewRig rig({}, ArtFolder(c.pictures));
    rig.SetSlot(2, kBell, 1);
    rig.view->BuildCity();
    rig.Step(2);
    int pads = 0;
    for (const GameObject* child : rig.view->root->Children()) {
        if (child->Name() != "Pad") continue;
        ++pads;
        // The comparison takes in alpha, so a picture must be fully opaque as well as white.
        EXPECT_EQ(child->GetComponent<SpriteRenderer>()->color, c.pad);
    }
    // Without this count, a scene with no pads would pass the loop unchecked.
    EXPECT_EQ(pads, 8);
    // The ring appears with a selected tower and the ghost during a drag, so the slot is tapped
    // first and then pressed again and pulled away.
    rig.Tap(rig.SlotPoint(2));
    ASSERT_TRUE(rig.RingShown());
    EXPECT_EQ(rig.view->rangeRing->GetComponent<SpriteRenderer>()->color, c.range);

    EngineRig::PressWorld(rig.SlotPoint(2));
    rig.Step();
    Input::InjectPointerMove(EngineRig::ScreenOf(CityView::Origin + Vec3{10.25f, 7.75f, 0.0f}));
    rig.Step();
    ASSERT_TRUE(rig.view->dragGhost->ActiveSelf());
    EXPECT_EQ(rig.view->dragGhost->GetComponent<SpriteRenderer>()->color, c.ghost);
    EngineRig::ReleaseWorld(CityView::Origin + Vec3{10.25f, 7.75f, 0.0f});
    rig.Step();
}

INSTANTIATE_TEST_SUITE_P(Art, CityViewTints,
                         ::testing::Values(TintCase{"pictures", true, Color::White(), Color::White(), Color::White()},
                                           TintCase{"plain_shapes", false, Color{1.0f, 0.9f, 0.6f, 0.25f},
                                                    Color{1.0f, 0.95f, 0.6f, 0.35f}, Color{1.0f, 1.0f, 1.0f, 0.75f}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test
