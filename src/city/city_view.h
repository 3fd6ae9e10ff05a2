#pragma once
// The city screen, where the player manages the own city: the eight
// buildings around the island, the Fortress and the eight tower slots around
// it, whose towers can be rearranged by dragging one onto another slot. One
// component on the app's root object, given the camera once at start-up;
// App::ShowCity opens it and every other screen switch hides it. It builds
// its scene root "CityView" when it opens and destroys it when it hides.
//
// Sections of the implementation:
//   city_view.cpp         layout, opening and hiding, the scene, the range ring
//   city_view_input.cpp   camera, press, drag and tap
//   city_view_gui.cpp     the GUI pass: labels, top bar, message, bottom panel
//   city_view_panels.cpp  the research and ship-upgrade panels
//
// Units: scene positions in world units (one cell = one unit, y up), relative
// to Origin, the lower-left corner of cell (0, 0); screen points in pixels
// with y up; GUI rects in pixels with y down.
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shape.h"
#include "battle/cell.h"
#include "battle/tower_type.h"
#include "platform/color.h"
#include "platform/component.h"
#include "platform/rect.h"
#include "platform/scene_object.h"
#include "platform/vec.h"
#include "world/building_type.h"

namespace qv {

class Camera;
class GameObject;
class SeaField;
class SpriteRenderer;
class Tower;
struct WorldSave;

class CityView : public Component {
public:
    // Board size in cells, and the side of a building picture in world units.
    static constexpr int W = 15;
    static constexpr int H = 10;
    static constexpr float BuildingSize = 1.9f;
    // A tap closer than this to a building's spot selects the building.
    static constexpr float BuildingReach = 1.045f;
    static constexpr float MessageSeconds = 3.0f;

    static constexpr Vec3 Origin{200.0f, 0.0f, 0.0f};
    // Where the city (Fortress and slot towers) stands; the Fortress's cell.
    static constexpr CellRect CityBlock{6, 4, 3, 3};
    static constexpr Cell Center{7, 5};
    // The centre of each building's picture, index = BuildingType.
    static constexpr std::array<Vec2, BuildingTypeCount> Spots{{
        {12.2f, 2.3f},   // Dock
        {2.8f, 7.6f},    // Armory
        {2.8f, 4.95f},   // SeaWall
        {2.8f, 2.3f},    // Beacon
        {12.2f, 7.6f},   // Workshop
        {12.2f, 4.95f},  // Shipyard
        {7.5f, 8.75f},   // Admiralty
        {7.5f, 2.1f},    // Treasury
    }};

    // What the bottom panel shows.
    enum class Sel { None = 0, Building = 1, Fortress = 2, Slot = 3 };

    CityView();
    ~CityView() override;

    // --- Fields, in the order the screen's rules list them.
    Handle<Camera> cam;
    Handle<GameObject> root;       // null while hidden
    Handle<GameObject> cityRoot;   // the city's own object
    Handle<GameObject> rangeRing;
    Handle<GameObject> dragGhost;
    // The 15 x 10 board holding the city's towers.
    std::unique_ptr<SeaField> field;
    std::array<Handle<SpriteRenderer>, BuildingTypeCount> buildingArt;
    std::vector<Handle<GameObject>> slotRings;  // rings on empty slots
    Sel sel = Sel::None;
    BuildingType selBuilding = BuildingType::Dock;
    int selSlot = -1;
    // The research or ship panel covers the screen and holds off scene input.
    bool researchOpen = false;
    bool shipsOpen = false;
    // One press on the scene (not on the GUI) from its first frame to its release.
    bool pressing = false;
    bool dragging = false;
    int dragFrom = -1;   // slot whose tower is pressed or dragged
    Vec2 pressStart;     // screen pixels, y up
    // The message line; messageUntil is unscaled seconds since start.
    std::string message;
    float messageUntil = 0.0f;

    // The world record.
    static WorldSave* S();

    // --- Opening and hiding (App's screen switches).
    void Init(Camera* camera);
    void Open();
    void Hide();

    // --- Engine callbacks.
    void Update() override;
    void OnGui() override;

    // --- After a change of the city (the panels).
    void BuildCity();
    void RefreshBuildings();
    void ShowRange();
    // The empty text (success) rebuilds the city with the upgrade sound; any other is shown.
    void CityChange(const std::string& result);
    void Say(std::string_view text);

    // --- Input.
    void HandleInput();
    // Index of the slot on that cell, or -1.
    static int SlotAt(Cell cell);
    void Tap(Vec3 world, Cell cell);
    // Press travel in pixels beyond which a press on a tower drags it.
    static float DragThreshold();

    static Vec3 BuildingPos(BuildingType t);
    // The tutorial's point finder: "dock" is the Trading Dock.
    static std::optional<Vec3> TutorialPoint(std::string_view key);

    // --- Screenshot-tour entry points: true when the open city shows what was asked.
    bool DebugSelect(BuildingType t);
    bool DebugSelectSlot(int slot);
    bool DebugResearch(bool open) {
        researchOpen = open;
        return Enabled();
    }
    bool DebugShips(bool open) {
        shipsOpen = open;
        return Enabled();
    }

    // --- The GUI pass pieces (GUI pixels, y down).
    void DrawLabels(float bar);
    void DrawBottom(float bar);
    void DrawResearch(float bar);
    void DrawShips(float bar);
    // A button with an icon and a gold and a Pearl price under it.
    static bool PriceBtn(const Rect& r, std::string_view icon, int gold, int pearls, bool enabled,
                         std::optional<std::string_view> markAs = std::nullopt);
    // The price line of PriceBtn: gold (with separators) and Pearls side by side,
    // centred on centreX, with its top at top and icons s pixels square.
    // maxWidth: the room the line has; a wider line is drawn smaller to fit it.
    static void PriceLine(float centreX, float top, float s, int gold, int pearls, float alpha,
                          float maxWidth = std::numeric_limits<float>::infinity());

    // The tower type standing on slot i of the player's city, if any.
    static std::optional<TowerType> SlotTower(int slot);
    static int SlotLevel(int slot);

private:
    SpriteRenderer* Piece(std::string name, Vec3 position, Vec2 size, std::optional<std::string_view> art, Shape shape,
                          Color color, int order);
    void BuildScene();
    // Removes the towers under the city's object from the board.
    void DropCityTowers();
    void DrawTopBarAndMessage(float bar, bool& left);
    void DrawNone(float bar);
    void DrawBuilding(float bar);
    void DrawFortress(float bar);
    void DrawEmptySlot(float bar);
    void DrawBuiltSlot(float bar);
    // Where a world point shows on the GUI (pixels, y down).
    Vec2 GuiPointOf(Vec3 world) const;
};

}  // namespace qv
