/*
 * Sets up the map's scene, switches it on and off, and drives it frame by frame. Init builds the
 * water, Catches, places and cities, then ends hidden, so nothing runs until Show enables the
 * component. From then on Update reads input, advances income, Catches, rallies and places, and
 * saves at intervals. Announce and Say share one text and one expiry time, which MessageShowing
 * tests.
 */
#include "worldmap/world_map.h"

#include "app/app.h"
#include "app/hints.h"
#include "app/sea_shimmer.h"
#include "app/tutorial.h"
#include "app/sprite_factory.h"
#include "battle/sea_field.h"
#include "battle/trove_aura.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/time.h"
#include "world/events.h"
#include "world/world_data.h"
#include "worldmap/world_map_rally.h"

namespace qv {

// Both are defined here because the header only forward-declares SeaField and Rally, and
// unique_ptr needs the complete types to destroy them.
WorldMap::WorldMap() = default;
WorldMap::~WorldMap() = default;

void WorldMap::Init(Camera* camera) {
    cam = camera;
    root = GameObject::Create("World");
    field = std::make_unique<SeaField>(W, H, Origin);
    unitsRoot = GameObject::Create("Units", root.Get());
    field->SetUnitsRoot(unitsRoot.Get());
    // The callbacks capture this map by address. The map owns the field, so it must stay at the
    // same address for as long as the field may call back.
    field->Killed = [this](Enemy& unit) { OnSunk(unit); };
    field->Arrived = [this](Enemy& unit) { OnArrived(unit); };
    field->SpringPulse = [this](Tower& spring, float share) { OnSpring(spring, share); };

    DrawWater();
    // Without a loaded world, Init makes only the water and the marker.
    if (WorldData::S) {
        const WorldSave& s = *WorldData::S;
        for (int k = 0; k < static_cast<int>(s.clans.size()); ++k) BuildCatch(k);
        for (int i = 0; i < static_cast<int>(s.npcs.size()); ++i) BuildNpc(i);
        for (const CityData& city : s.cities) BuildCity(city, false);
    }
    field->RefreshSupport();

    GameObject* marker = GameObject::Create("Highlight", root.Get());
    SpriteFactory::AddArt(*marker, "fx_select", Shape::Square, Color{1.0f, 1.0f, 1.0f, 0.22f}, 12);
    marker->AddComponent<TroveAura>();
    marker->SetActive(false);
    highlight = marker;

    Hide();
}

void WorldMap::Show() {
    SetEnabled(true);
    SeaShimmer::Area = Rect{Origin.x, Origin.y, static_cast<float>(W), static_cast<float>(H)};
    if (GameObject* r = root.Get()) r->SetActive(true);
    if (!WorldData::S || !field) return;

    if (const CityData* me = WorldData::Player()) BuildCity(*me, true);
    RefreshNpcs();
    CollectIncome();

    // Only the first Show with a world centres on the player's city; later ones return to the
    // position where the camera was left.
    if (!camSet) {
        camSet = true;
        if (const CityData* me = WorldData::Player()) camPos = CityPos(*me);
    }
    ApplyCamera();

    Tutorial::OnScreen(
        Tutorial::Where::World, [this](std::string_view what) { return TutorialPoint(what); },
        [this](std::string_view what) { TutorialFocus(what); });
    Tutorial::Event("world_opened");
    if (const CityData* me = WorldData::Player(); me && WorldData::IsNewcomer(*me)) Hints::Trigger("newcaptain");
    Hints::Trigger("event");
    OfferPopups();
}

void WorldMap::Hide() {
    if (GameObject* r = root.Get()) r->SetActive(false);
    SeaShimmer::Area.reset();
    SetEnabled(false);
}

void WorldMap::Update() {
    if (!WorldData::S || !field) return;
    const float dt = Time::DeltaTime();
    HandleInput();
    ApplyCamera();
    CollectIncome();
    UpdateCatches(dt);
    // An empty slot passes a null pointer here.
    UpdateRally(ours.get(), dt);
    UpdateRally(theirs.get(), dt);
    UpdateRally(pirates.get(), dt);
    UpdateNpcs(dt);
    RefreshFog();
    UpdateShop();
    ScheduleEvents(dt);

    // This save carries the running simulation to the store between actions.
    saveTimer += dt;
    // The timer restarts at zero, so overshoot is dropped: 15.0 does not save yet, 15.02 does and
    // counts from 0 again.
    if (saveTimer > SaveEvery) {
        saveTimer = 0.0f;
        WorldData::Save();
    }
}

void WorldMap::Announce(std::string_view text) {
    // Empty news leaves the current message standing, whereas an empty text given to Say replaces
    // it.
    if (text.empty()) return;
    message = std::string(text);
    messageUntil = Time::UnscaledTime() + AnnounceSeconds;
}

void WorldMap::Say(std::string_view text) {
    message = std::string(text);
    messageUntil = Time::UnscaledTime() + SaySeconds;
}

bool WorldMap::OpenTides() {
    if (!App::I) return false;
    App::I->ShowTides();
    return true;
}

bool WorldMap::DebugPopup(int which) {
    // Popup numbers run from 0 to 8: 8 opens the codex, 0 closes and still succeeds, 9 closes and
    // returns false.
    const bool known = which >= 0 && which <= static_cast<int>(Popup::Codex);
    popup = known ? static_cast<Popup>(which) : Popup::None;
    return known;
}

bool WorldMap::DebugEvent(int points) {
    if (points < 0) {
        popup = Popup::None;
        return true;
    }
    if (!WorldData::S) return false;
    // Sync runs before the points are set, so nothing it changes can overwrite them.
    Events::Sync();
    WorldData::S->eventPoints = points;
    popup = Popup::Event;
    return true;
}

bool WorldMap::DebugCodex(bool open) {
    if (!open) {
        popup = Popup::None;
        return true;
    }
    if (!WorldData::S) return false;
    std::vector<bool>& relics = WorldData::S->relics;
    for (const int i : {0, 1, 2, 3, 5, 11}) {
        if (i < static_cast<int>(relics.size())) relics[static_cast<std::size_t>(i)] = true;
    }
    popup = Popup::Codex;
    return true;
}

bool WorldMap::MessageShowing() const { return Time::UnscaledTime() < messageUntil && !message.empty(); }

}  // namespace qv
