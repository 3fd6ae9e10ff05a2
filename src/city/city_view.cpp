// The city view's set-up, its scene and the range ring: opening builds the
// water, the island, the paths and pads, the buildings, the hidden ring and
// drag ghost, then the city with its towers; every change of the city
// rebuilds the city's object.
#include "city/city_view.h"

#include <algorithm>
#include <cmath>

#include "app/sprite_factory.h"
#include "app/tutorial.h"
#include "audio/sound.h"
#include "battle/defs.h"
#include "battle/sea_field.h"
#include "battle/tower.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"
#include "world/bonuses.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv {
namespace {

// The middle of cell Center (7, 5), relative to Origin like Spots. The paths start here, so it has
// to change together with Center.
constexpr Vec2 kFortressCentre{7.5f, 5.5f};
constexpr Color kWater{0.05f, 0.22f, 0.38f, 1.0f};
constexpr Color kShore{0.85f, 0.78f, 0.55f, 1.0f};
constexpr Color kPath{0.62f, 0.52f, 0.36f, 0.85f};
constexpr Color kPad{1.0f, 0.9f, 0.6f, 0.25f};
constexpr Color kBuilding{0.6f, 0.5f, 0.4f, 1.0f};
constexpr Color kRange{1.0f, 0.95f, 0.6f, 0.35f};
constexpr Color kGhostTint{1.0f, 1.0f, 1.0f, 0.75f};
constexpr Color kEmptySlot{1.0f, 1.0f, 1.0f, 0.3f};
constexpr Color kEmptySlotTint{1.0f, 1.0f, 1.0f, 0.5f};
constexpr Color kCityColour{1.0f, 0.85f, 0.4f, 1.0f};

// Needed because std::atan2 gives radians while SetRotation is handed degrees.
constexpr float kRadToDeg = 57.29578f;

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares SeaField,
// and destroying the unique_ptr that holds it needs the complete type.
CityView::CityView() = default;
CityView::~CityView() = default;

WorldSave* CityView::S() { return WorldData::S.get(); }

// The result is a world position: Dock gives (200, 0) + (12.2, 2.3) = (212.2, 2.3). An enum value
// outside the table is clamped to the nearest entry, so the index stays inside Spots.
Vec3 CityView::BuildingPos(BuildingType t) {
    const int i = std::clamp(static_cast<int>(t), 0, BuildingTypeCount - 1);
    return Origin + Vec3{Spots[static_cast<std::size_t>(i)].x, Spots[static_cast<std::size_t>(i)].y, 0.0f};
}

std::optional<Vec3> CityView::TutorialPoint(std::string_view key) {
    if (key == "dock") return BuildingPos(BuildingType::Dock);
    return std::nullopt;
}

std::optional<TowerType> CityView::SlotTower(int slot) {
    const CityData* me = WorldData::Player();
    // The slot is checked against the stored array as well as SlotCount, so a shorter array reads
    // as empty slots instead of being indexed past its end.
    if (!me || slot < 0 || slot >= CityData::SlotCount || slot >= static_cast<int>(me->slotType.size())) return std::nullopt;
    const int t = me->slotType[static_cast<std::size_t>(slot)];
    // A stored type outside the table reads as an empty slot.
    if (!IsTowerType(t)) return std::nullopt;
    return static_cast<TowerType>(t);
}

// Gives a level of at least 1 even for an empty slot or without a player, so it can't tell whether
// a tower stands there; SlotTower answers that.
int CityView::SlotLevel(int slot) {
    const CityData* me = WorldData::Player();
    if (!me || slot < 0 || slot >= static_cast<int>(me->slotLevel.size())) return 1;
    return std::clamp(me->slotLevel[static_cast<std::size_t>(slot)], 1, Tower::MaxLevel);
}

void CityView::Init(Camera* camera) {
    cam = camera;
    SetEnabled(false);
}

// Hide comes first so that reopening leaves no second scene root, and SetEnabled(true) must follow
// it because Hide disables the component. The selection is cleared before BuildCity, whose
// ShowRange reads it, and RefreshBuildings needs the handles that BuildScene fills.
void CityView::Open() {
    Hide();
    SetEnabled(true);
    sel = Sel::None;
    researchOpen = shipsOpen = false;
    pressing = dragging = false;
    dragFrom = -1;

    GameObject* r = GameObject::Create("CityView");
    root = r;
    field = std::make_unique<SeaField>(W, H, Origin);
    field->SetUnitsRoot(r);
    BuildScene();
    BuildCity();
    RefreshBuildings();
    Tutorial::OnScreen(Tutorial::Where::City, [](std::string_view key) { return TutorialPoint(key); },
                       [](std::string_view) {});
}

// Works on a view that was never opened, since each handle is looked up or just reset. The scene
// pieces hang under root and go with it. The selection, the open panels and the message keep their
// values; Open resets the first two.
void CityView::Hide() {
    if (GameObject* r = root.Get()) r->Destroy();
    root.Reset();
    cityRoot.Reset();
    rangeRing.Reset();
    dragGhost.Reset();
    for (auto& art : buildingArt) art.Reset();
    slotRings.clear();
    field.reset();
    pressing = dragging = false;
    dragFrom = -1;
    SetEnabled(false);
}

// Makes one scene object under root, with its position relative to Origin. The handles kept by the
// callers don't own it; its life is that of root unless it is destroyed earlier.
SpriteRenderer* CityView::Piece(std::string name, Vec3 position, Vec2 size, std::optional<std::string_view> art,
                                Shape shape, Color color, int order) {
    GameObject* object = GameObject::Create(std::move(name), root.Get());
    object->transform.SetPosition(Origin + position);
    object->transform.SetLocalScale({size.x, size.y, 1.0f});
    if (!art) return SpriteFactory::AddRenderer(*object, shape, color, order);
    SpriteRenderer* renderer = SpriteFactory::AddArt(*object, *art, shape, color, order);
    if (renderer->sprite != SpriteFactory::Get(shape)) {
        // A picture keeps its own aspect, as large as fits the piece's size;
        // only the plain shape stretches to fill it.
        const Vec2 picture = renderer->sprite->WorldSize();
        // For the 14.8 x 9.6 shore and a picture of 4 x 4 units, k = min(3.7, 2.4) = 2.4, so it
        // shows 9.6 x 9.6.
        const float k = std::min(size.x / picture.x, size.y / picture.y);
        object->transform.SetLocalScale({k, k, 1.0f});
    }
    return renderer;
}

// The last argument of Piece is the drawing order: water 0, shore 1, paths and pads 2, buildings
// 3, empty slots 4, range ring 6, drag ghost 20. A new piece has to be fitted into that stack.
void CityView::BuildScene() {
    // Water reaching beyond the board on every side.
    for (int x = -10; x <= 24; ++x) {
        for (int y = -4; y <= 13; ++y) {
            SpriteRenderer* tile = Piece("W", {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.0f},
                                         {1.0f, 1.0f}, "water", Shape::Square, kWater, 0);
            tile->flipX = Random::Value() < 0.5f;
            tile->flipY = Random::Value() < 0.5f;
        }
    }
    Piece("Shore", {7.5f, 5.0f, 0.0f}, {14.8f, 9.6f}, "island", Shape::Square, kShore, 1);
    for (const Vec2 spot : Spots) {
        // A path is a plain square stretched to the distance, centred halfway and turned. For
        // Admiralty at (7.5, 8.75), d is (0, 3.25): length 3.25, middle (7.5, 7.125), rotation 90
        // degrees.
        const Vec2 d = spot - kFortressCentre;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        const Vec2 mid = (kFortressCentre + spot) * 0.5f;
        SpriteRenderer* path = Piece("Path", {mid.x, mid.y, 0.0f}, {length, 0.28f}, std::nullopt, Shape::Square, kPath, 2);
        path->gameObject.transform.SetRotation(std::atan2(d.y, d.x) * kRadToDeg);
    }
    for (int i = 0; i < BuildingTypeCount; ++i) {
        const Vec2 spot = Spots[static_cast<std::size_t>(i)];
        // Tints are for the plain shapes; a picture shows in white.
        Piece("Pad", {spot.x, spot.y, 0.0f}, {2.1f, 2.1f}, "fx_ring", Shape::Circle, kPad, 2);
        const BuildingDef def = Bonuses::Building(static_cast<BuildingType>(i));
        buildingArt[static_cast<std::size_t>(i)] =
            Piece(std::string(def.name), {spot.x, spot.y, 0.0f}, {BuildingSize, BuildingSize}, def.icon, Shape::Square,
                  kBuilding, 3);
    }
    // Made at unit size and inactive; ShowRange later sets its place, scale and visibility.
    SpriteRenderer* ring = Piece("Range", {}, {1.0f, 1.0f}, "fx_ring", Shape::Circle, kRange, 6);
    rangeRing = &ring->gameObject;
    ring->gameObject.SetActive(false);

    SpriteRenderer* ghost = Piece("Ghost", {}, {1.0f, 1.0f}, "turret_cannon", Shape::Circle, kGhostTint, 20);
    dragGhost = &ghost->gameObject;
    ghost->gameObject.SetActive(false);
}

// Has to run while the city object still exists, because the towers are recognised by being that
// object or lying under it. Handles whose tower is already gone are dropped too.
void CityView::DropCityTowers() {
    GameObject* city = cityRoot.Get();
    if (!city || !field) return;
    std::erase_if(field->Towers, [&](const Handle<Tower>& t) {
        const Tower* tower = t.Get();
        return !tower || &tower->gameObject == city || tower->gameObject.IsChildOf(city);
    });
}

// Rebuilds from the player's stored data, so callers change that data first. Does nothing while
// the view is hidden. Without a player the old city and rings are still removed and nothing
// replaces them.
void CityView::BuildCity() {
    GameObject* r = root.Get();
    if (!r || !field) return;
    if (cityRoot) {
        DropCityTowers();
        Destroy(cityRoot.Get());
    }
    cityRoot.Reset();
    for (Handle<GameObject>& ring : slotRings) Destroy(ring.Get());
    slotRings.clear();

    const CityData* me = WorldData::Player();
    if (me) {
        cityRoot = WorldMap::BuildCityVisual(*me, *field, CityBlock, *r, me->clan, kCityColour, true);
        for (int i = 0; i < CityData::SlotCount; ++i) {
            if (SlotTower(i)) continue;
            const Vec3 at = field->CellCenter(Center + WorldData::SlotOffsets[static_cast<std::size_t>(i)]);
            // CellCenter gives a world position and Piece adds Origin itself, so Origin is taken
            // off here; otherwise the ring would land 200 units too far right.
            SpriteRenderer* ring = Piece("EmptySlot", at - Origin, {0.6f, 0.6f}, "fx_ring", Shape::Circle, kEmptySlot, 4);
            if (SpriteFactory::Art("fx_ring")) ring->color = kEmptySlotTint;
            slotRings.emplace_back(&ring->gameObject);
        }
    }
    // Both calls depend on the new tower set: support is worked out again first, then the ring
    // looks up the selected tower among the fresh objects.
    field->RefreshSupport();
    ShowRange();
}

void CityView::RefreshBuildings() {
    const WorldSave* s = S();
    for (int i = 0; i < BuildingTypeCount; ++i) {
        SpriteRenderer* art = buildingArt[static_cast<std::size_t>(i)].Get();
        if (!art) continue;
        // No save, or a building list too short for this index, counts as not built and shows at
        // 0.4 opacity.
        const bool built = s && i < static_cast<int>(s->buildings.size()) && s->buildings[static_cast<std::size_t>(i)] >= 1;
        // A picture shows in white; a missing one keeps its fallback colour.
        const bool picture = SpriteFactory::Art(Bonuses::Building(static_cast<BuildingType>(i)).icon) != nullptr;
        art->color = (picture ? Color::White() : kBuilding).WithAlpha(built ? 1.0f : 0.4f);
    }
}

// Has to be called after a change of selection. A radius left at 0, as for a building, an empty
// slot or no selection, switches the ring off.
void CityView::ShowRange() {
    GameObject* ring = rangeRing.Get();
    if (!ring) return;
    float r = 0.0f;
    Vec3 p{};
    if (sel == Sel::Slot && SlotTower(selSlot) && field) {
        const Cell tile = Center + WorldData::SlotOffsets[static_cast<std::size_t>(selSlot)];
        for (const Handle<Tower>& h : field->Towers) {
            const Tower* t = h.Get();
            if (!t || !(t->Tile == tile)) continue;
            // Tower::Range: level and the player's upgrade bonus; support never widens a reach.
            r = t->Range();
            p = t->transform.Position();
        }
    } else if (sel == Sel::Fortress && field) {
        // The Fortress takes its reach straight from the table, unlike the slot towers, which are
        // asked for their own Range.
        r = Defs::Tower(TowerType::Fortress).range;
        p = field->CellCenter(Center);
    }
    ring->SetActive(r > 0.0f);
    ring->transform.SetPosition(p);
    // The ring is one unit across, so its scale is the diameter: a range of 3 gives 6.
    ring->transform.SetLocalScale({2.0f * r, 2.0f * r, 2.0f * r});
}

// Takes the result text of a city action that has already run. A refusal leaves the scene as it
// is.
void CityView::CityChange(const std::string& result) {
    if (result.empty()) {
        BuildCity();
        Sound::Play(Sfx::Upgrade, 0.6f);
    } else {
        Say(result);
    }
}

void CityView::Say(std::string_view text) {
    message = std::string(text);
    // Unscaled time keeps the message's duration independent of game speed. A new message replaces
    // the old one and restarts the full time.
    messageUntil = Time::UnscaledTime() + MessageSeconds;
}

// The selection is set even while the view is hidden; only the return value tells whether it is
// open.
bool CityView::DebugSelect(BuildingType t) {
    sel = Sel::Building;
    selBuilding = t;
    ShowRange();
    return Enabled();
}

bool CityView::DebugSelectSlot(int slot) {
    if (slot < 0 || slot >= CityData::SlotCount) return false;
    selSlot = slot;
    sel = Sel::Slot;
    RefreshBuildings();
    ShowRange();
    return Enabled();
}

}  // namespace qv
