/*
 * Builds a JSON record of the game's state at one shot and writes it beside the picture. Of
 * collects the record from the app's parts through one helper per part, and Write stores it as a
 * file named after the shot. A part that does not apply is written as null under its usual key, so
 * a reader finds the same top-level keys in every record. The helpers read shared world data
 * through WorldData::S, which Of and PlaceIndexOk test before anything is looked up in it.
 */
#include "tour/tour_record.h"

#include <array>
#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "app/hints.h"
#include "app/start_screen.h"
#include "app/tutorial.h"
#include "battle/enemy.h"
#include "battle/sea_field.h"
#include "city/city_battle.h"
#include "city/city_view.h"
#include "tides/game_manager.h"
#include "world/bonuses.h"
#include "world/regions.h"
#include "world/vacation.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"
#include "worldmap/world_map_rally.h"

namespace qv {
namespace {

// Names of the enums' values, in their order.
constexpr std::array<std::string_view, 9> PopupNames = {"None", "Daily", "Chest", "Goals", "Shop",
                                                        "Vacation", "Offer", "Event", "Codex"};
constexpr std::array<std::string_view, 8> MapSelNames = {"None", "MyFortress", "MySlot", "City",
                                                         "Catch", "OpenSea", "Train", "Npc"};
constexpr std::array<std::string_view, 3> NpcKindNames = {"Monster", "TreasureIsland", "PirateHideout"};
constexpr std::array<std::string_view, 4> CitySelNames = {"None", "Building", "Fortress", "Slot"};
constexpr std::array<std::string_view, 3> BattleModeNames = {"Attack", "Defend", "Edit"};
constexpr std::array<std::string_view, 3> BattlePhaseNames = {"Deploy", "Fighting", "Done"};
constexpr std::array<std::string_view, 4> TidesModeNames = {"Menu", "Waves", "Endless", "Daily"};

// A value beyond its table is written as its number instead of being read out of bounds: 9 against
// the nine popup names gives "9". The position in the table is the only link to the enum, so a
// value inserted in the enum must be inserted at the same place here.
template <std::size_t N, class E>
std::string NameOf(const std::array<std::string_view, N>& names, E value) {
    const auto i = static_cast<std::size_t>(value);
    return i < N ? std::string(names[i]) : std::to_string(i);
}

// The first match wins, so the order decides what is reported when several parts are on at once:
// the start screen hides everything else, and the world map is named only when nothing before it
// applies.
std::string ScreenOf(const App& app) {
    if (StartScreen::Showing) return "start";
    if (app.tides && app.tides->Enabled()) return "tides";
    if (app.city && app.city->Enabled()) return "city";
    if (app.battle && app.battle->Enabled()) return app.battle->mode == CityBattle::Mode::Edit ? "harbor" : "battle";
    if (app.Defense && app.Defense->Enabled() && app.Defense->visible) return "defense";
    if (app.world && app.world->Shown()) return "world";
    return "none";
}

// Needs an index that PlaceIndexOk has accepted, since neither the world data nor the range is
// checked here. Only a Leviathan has a name of its own; other kinds repeat their kind as the name.
Json PlaceOf(const WorldMap& map, int i) {
    const NpcData& n = WorldData::S->npcs[static_cast<std::size_t>(i)];
    Json j;
    j["kind"] = NameOf(NpcKindNames, n.kind);
    j["name"] = n.kind == NpcKind::Leviathan ? map.MonsterName(i) : NameOf(NpcKindNames, n.kind);
    j["level"] = n.level;
    j["hp"] = n.hp;
    j["hpMax"] = n.hpMax;
    j["resting"] = WorldMap::Resting(n);
    j["regionOpen"] = Regions::UnlockedAt(n.px, n.py);
    return j;
}

// False without world data as well as for an index out of range, so -1 can be passed in unchecked.
bool PlaceIndexOk(int i) { return WorldData::S && i >= 0 && i < static_cast<int>(WorldData::S->npcs.size()); }

Json RallyOf(const WorldMap& map, const WorldMap::Rally* r) {
    if (!r) return nullptr;
    Json j;
    j["leader"] = r->leaderName;
    j["playerLeads"] = r->playerLeads;
    j["target"] = map.TargetName(*r);
    j["boss"] = PlaceIndexOk(r->boss) ? Json(map.MonsterName(r->boss)) : Json(nullptr);
    j["launched"] = r->launched;
    j["total"] = r->Total();
    j["mine"] = r->MineTotal();
    j["alive"] = r->alive;
    j["sunk"] = r->sunk;
    j["arrived"] = r->arrived;
    // Cells still to sail for the rally's ship nearest its target: large at
    // sea, a few at the target.
    int nearest = -1;
    // Zero is a real distance, so -1 marks "no ship yet" and becomes null in the record. That is
    // also the result before the launch, without a field, or with no living ship on this rally's
    // route.
    if (r->launched && map.field) {
        for (const Handle<Enemy>& h : map.field->Enemies()) {
            const Enemy* ship = h.Get();
            // A handle may no longer lead to a ship, so the pointer is tested before use. The
            // route comparison keeps other rallies' ships out of the minimum.
            if (!ship || !ship->Alive() || ship->Route != r->route) continue;
            const int d = map.field->DistanceOnRoute(r->route, map.field->CellAt(ship->WorldPosition()));
            // Negative distances are skipped: 12, -1 and 4 give 4.
            if (d >= 0 && (nearest < 0 || d < nearest)) nearest = d;
        }
    }
    j["nearest"] = nearest >= 0 ? Json(nearest) : Json(nullptr);
    return j;
}

Json WorldOf(const WorldMap& map) {
    Json j;
    j["popup"] = NameOf(PopupNames, map.popup);
    // std::to_array makes the std::array that NameOf needs to deduce the table's length.
    j["shopTab"] = NameOf(std::to_array(WorldMap::TabNames), map.shopTab);
    j["buying"] = map.buying;
    j["selected"] = NameOf(MapSelNames, map.sel);
    Json place = nullptr;
    if (map.sel == WorldMap::Sel::Npc && PlaceIndexOk(map.selNpc)) place = PlaceOf(map, map.selNpc);
    j["place"] = place;
    // The city is asked for only while one is selected, so a null here covers both no selection
    // and no city found, and the two entries below turn null together.
    const CityData* city = map.sel == WorldMap::Sel::City ? map.SelectedCity() : nullptr;
    j["city"] = city ? Json(city->name) : Json(nullptr);
    j["cityNewcomer"] = city ? Json(WorldData::IsNewcomer(*city)) : Json(nullptr);
    j["citySlot"] = map.sel == WorldMap::Sel::MySlot ? Json(map.selSlot) : Json(nullptr);
    int open = 0;
    for (int region = 0; region < Regions::Count; ++region) open += Regions::Unlocked(region) ? 1 : 0;
    j["regionsOpen"] = open;
    j["vacation"] = Vacation::Active();
    j["message"] = map.MessageShowing() ? Json(map.message) : Json(nullptr);
    return j;
}

Json CityOf(const CityView& city) {
    Json j;
    j["selected"] = NameOf(CitySelNames, city.sel);
    j["building"] = city.sel == CityView::Sel::Building ? Json(std::string(Bonuses::Building(city.selBuilding).name))
                                                        : Json(nullptr);
    j["slot"] = city.sel == CityView::Sel::Slot ? Json(city.selSlot) : Json(nullptr);
    j["research"] = city.researchOpen;
    j["ships"] = city.shipsOpen;
    return j;
}

// Serves both the attack and the defence battle. The mode and phase are reported even when the
// battle is not on screen, so they mean something to the viewer only when "shown" is true.
Json BattleOf(const CityBattle& b) {
    Json j;
    j["shown"] = b.Enabled() && b.visible;
    j["mode"] = NameOf(BattleModeNames, b.mode);
    j["phase"] = NameOf(BattlePhaseNames, b.phase);
    return j;
}

Json TidesOf(const GameManager& t) {
    Json j;
    j["mode"] = NameOf(TidesModeNames, t.mode);
    j["offer"] = t.OfferOpen();
    j["boss"] = t.BossAlive();
    j["runOver"] = t.runOver;
    return j;
}

}  // namespace

Json TourRecord::Of(const App& app, std::string_view shot, int step) {
    Json j;
    j["shot"] = std::string(shot);
    j["step"] = step;
    j["screen"] = ScreenOf(app);
    j["tutorial"] = Tutorial::Active();
    j["hint"] = Hints::CanShow() ? Json(Hints::I->queue.front()) : Json(nullptr);
    // Without world data the map counts as absent, which turns the world, the rallies and the boss
    // to null together and keeps the helpers from reaching into data that is not there.
    const WorldMap* map = WorldData::S ? app.world : nullptr;
    j["world"] = map ? WorldOf(*map) : Json(nullptr);
    j["city"] = app.city && app.city->Enabled() ? CityOf(*app.city) : Json(nullptr);
    // The two battles are recorded whenever they exist, unlike the city and the tides, which must
    // also be enabled.
    j["battle"] = app.battle ? BattleOf(*app.battle) : Json(nullptr);
    j["defense"] = app.Defense ? BattleOf(*app.Defense) : Json(nullptr);
    j["tides"] = app.tides && app.tides->Enabled() ? TidesOf(*app.tides) : Json(nullptr);
    Json rallies;
    rallies["ours"] = map ? RallyOf(*map, map->ours.get()) : Json(nullptr);
    rallies["theirs"] = map ? RallyOf(*map, map->theirs.get()) : Json(nullptr);
    rallies["pirates"] = map ? RallyOf(*map, map->pirates.get()) : Json(nullptr);
    j["rallies"] = rallies;
    // The monster the clan's rally fights, else the one selected on the map.
    Json boss = nullptr;
    // The rally comes first: if it fights place 3 while place 7 is selected, the record shows 3.
    // An unusable index in the rally falls through to the selection, which counts only when it is
    // a Leviathan, while the world's "place" entry takes any kind.
    if (map && map->ours && PlaceIndexOk(map->ours->boss)) {
        boss = PlaceOf(*map, map->ours->boss);
    } else if (map && map->sel == WorldMap::Sel::Npc && PlaceIndexOk(map->selNpc) &&
               WorldData::S->npcs[static_cast<std::size_t>(map->selNpc)].kind == NpcKind::Leviathan) {
        boss = PlaceOf(*map, map->selNpc);
    }
    j["boss"] = boss;
    return j;
}

// Replaces an older record of the same shot. A file that could not be opened leaves the stream
// failed, so the output does nothing and the result is false.
bool TourRecord::Write(const std::string& folder, std::string_view shot, const Json& record) {
    const auto path = std::filesystem::path(folder) / (std::string(shot) + ".json");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << record.dump() << '\n';
    // Closing before the test matters: buffered text may reach the disk only now, and a failure at
    // that point shows in the stream's state only afterwards.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace qv
