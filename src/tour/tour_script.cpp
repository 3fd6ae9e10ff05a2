/*
 * Holds the screenshot tour as one ordered table, together with the small wrappers its rows call
 * to drive the running game. A row's act works through a TourContext, which looks the screens up
 * on the App, and its then field names what has to pass before the next row. The wrappers confirm
 * the state they asked for with Reached or Need, and both throw TourError, so a step that fails
 * stops the script. Rows lean on what earlier rows left behind (the world, the open panel, the
 * shop tab, the time scale), so they only make sense in table order. Step numbers repeat (19, 50
 * and 68), so a row is identified by its position, not its number.
 */
#include "tour/tour_script.h"

#include <array>
#include <string>

#include "app/app.h"
#include "app/hints.h"
#include "app/start_screen.h"
#include "app/tutorial.h"
#include "battle/defs.h"
#include "battle/harbor.h"
#include "city/city_battle.h"
#include "city/city_view.h"
#include "platform/log.h"
#include "platform/time.h"
#include "tides/game_manager.h"
#include "world/building_type.h"
#include "world/player_wallet.h"
#include "world/progress.h"
#include "world/vacation.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"
#include "worldmap/world_map_rally.h"

namespace qv {

namespace {

using C = TourContext&;

// Turns a pointer that may be null into a reference, so callers can chain a call on the result
// without a check of their own. It takes no ownership; the reference lives as long as the object
// the game holds.
template <class T>
T& Need(T* found, const char* what) {
    // The text in what is dropped into the middle of a sentence, so it has to bring its own
    // article: "a loaded world" gives "the tour needs a loaded world, which the game does not
    // have".
    if (!found) throw TourError(std::string("the tour needs ") + what + ", which the game does not have");
    return *found;
}

// Looked up afresh on each use instead of being kept, so a step writes to the world that is loaded
// at that moment.
WorldSave& S() { return Need(WorldData::S.get(), "a loaded world"); }

// A call that did not reach the state the step needs ends the tour there,
// instead of the shot showing something else under the step's name.
void Reached(bool reached, const std::string& what) {
    // The caller passes the name of the call, arguments included where they matter, so the error
    // reads for example "WorldMap::DebugShop(3) was refused" and points at one row of the script.
    if (!reached) throw TourError(what + " was refused");
}

// The clan's rally slot is the tour's own: a clanmate's rally in it is called off.
void FreeClanSlot(C c) { Reached(c.Map().DebugClearClanmateRally(), "freeing the clan's rally slot"); }

// The tour's earlier boss rally may still have ships at sea when the next
// rally is due; its step waits for them to come home (at most this long).
constexpr float RallyHomeSeconds = 60.0f;
// True when there is no rally in ours, and also when there is one that the player does not lead. A
// clanmate's rally therefore does not hold up the wait; FreeClanSlot in the row after it deals
// with that one.
bool NoRallyOfMine(const TourContext& c) { return !c.Map().ours || !c.Map().ours->playerLeads; }
// The wait runs at the speed of the rally that follows it, which sets it again.
void FastForward(C) { Time::SetTimeScale(3.0f); }

// Popup::None goes through the same call and the same check, so clearing a popup can end the tour
// just as opening one can. The enum's number is what appears in the error.
void Popup(C c, WorldMap::Popup which) {
    Reached(c.Map().DebugPopup(static_cast<int>(which)), "WorldMap::DebugPopup(" + std::to_string(static_cast<int>(which)) + ")");
}

// Tabs 0 to 4 are shown by the script; -1 is passed when the script moves on from the shop to
// another panel. That call has to succeed too.
void ShopTab(C c, int tab) { Reached(c.Map().DebugShop(tab), "WorldMap::DebugShop(" + std::to_string(tab) + ")"); }

// The monster argument is passed on for every kind. The script gives 0 for the island and the
// hideout, and picks between 0, 1 and 3 for a Leviathan.
void SelectNpc(C c, NpcKind kind, int monster) {
    Reached(c.Map().DebugSelectNpc(kind, monster), "WorldMap::DebugSelectNpc(" + std::to_string(static_cast<int>(kind)) +
                                                       ", " + std::to_string(monster) + ")");
}

// The App call is not asked for a result here; the view itself is queried afterwards, so the check
// covers what is really on screen. ShowWorld and ShowHarbor work the same way.
void ShowCity(C c) {
    c.app().ShowCity();
    Reached(c.City().Enabled(), "App::ShowCity");
}

// Used to come back from the city, the harbour and the defence. Steps that select something on the
// map follow it, since they count on the map being shown.
void ShowWorld(C c) {
    c.app().ShowWorld();
    Reached(c.Map().Shown(), "App::ShowWorld");
}

// Enabled alone would not be enough, because the same CityBattle also runs the attack of steps 72
// to 75. Only the Edit mode tells the harbour editor from a fight.
void ShowHarbor(C c) {
    c.app().ShowHarbor();
    Reached(c.Battle().Enabled() && c.Battle().mode == CityBattle::Mode::Edit, "App::ShowHarbor");
}

// Differs from SelectNpc in taking only a kind, with no monster number; the script uses it once
// the places have been defeated.
void ShowPlace(C c, NpcKind kind) {
    Reached(c.Map().DebugShowPlace(kind), "WorldMap::DebugShowPlace(" + std::to_string(static_cast<int>(kind)) + ")");
}

// Asks about every hint in Hints::All after marking them, so one hint left unmarked is enough to
// fail the step. Once seen turns false, the && skips the remaining lookups and the result stays
// false.
void SeeAllHints() {
    Hints::DebugSeenAll();
    bool seen = true;
    for (const Hints::Hint& h : Hints::All) seen = seen && Hints::Seen(h.id);
    Reached(seen, "Hints::DebugSeenAll");
}

using T = TourThen;

// The steps in the order of the script; step 19 is written out once per shop tab.
// Each row names only the fields it uses; the others keep their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
const std::array Script{
    TourStep{.number = 0, .act = [](C c) { c.Map().clanScheduleHeld = true; }, .then = T::GameSeconds, .seconds = 2.0f},
    TourStep{.number = 1, .then = T::Shot, .shot = "0-start-screen"},
    TourStep{.number = 2,
             .act =
                 [](C) {
                     // Showing is read after the call because it tells whether the start screen
                     // has really gone; a screen still up would cover every later shot.
                     Need(StartScreen::I, "the start screen").DebugContinue();
                     Reached(!StartScreen::Showing, "StartScreen::DebugContinue");
                 },
             .then = T::GameSeconds, .seconds = 1.5f},
    TourStep{.number = 3, .then = T::Shot, .shot = "1-world-start"},
    TourStep{.number = 4,
             .act = [](C c) { Reached(c.Map().DebugSelectMySlot(0), "WorldMap::DebugSelectMySlot(0)"); },
             .then = T::Shot, .shot = "2-build-menu"},
    TourStep{.number = 5,
             .act =
                 [](C c) {
                     // Tutorial and hints are both dealt with before the build, and each is
                     // verified on its own, so an error names the one that would not go.
                     Tutorial::DebugSkip();
                     Reached(!Tutorial::Active(), "Tutorial::DebugSkip");
                     SeeAllHints();
                     Reached(c.Map().DebugBuildAndZoomOut(), "WorldMap::DebugBuildAndZoomOut");
                 },
             .then = T::Shot, .shot = "3-world-zoomed-out"},
    TourStep{.number = 6,
             .act =
                 [](C c) {
                     // Gold is added straight to the save while Pearls go through PlayerWallet.
                     // Both come before the upgrades of steps 9 to 12 and the purchases of step
                     // 20, so keep this step ahead of them.
                     S().gold += 5000;
                     PlayerWallet::AddPearls(200);
                     ShowCity(c);
                 },
             .then = T::GameSeconds, .seconds = 0.5f},
    TourStep{.number = 7, .then = T::Shot, .shot = "3a-city-view"},
    TourStep{.number = 8,
             .act = [](C c) { Reached(c.City().DebugSelect(BuildingType::Dock), "CityView::DebugSelect(Dock)"); },
             .then = T::Shot, .shot = "3b-city-dock"},
    TourStep{.number = 9,
             .act =
                 [](C c) {
                     // The upgrades come before the selection, so the panel in the shot is opened
                     // on the city as it stands after them.
                     WorldData::UpgradeBuilding(BuildingType::Admiralty);
                     WorldData::UpgradeBuilding(BuildingType::Dock);
                     Reached(c.City().DebugSelectSlot(4), "CityView::DebugSelectSlot(4)");
                 },
             .then = T::Shot, .shot = "3c-city-tower"},
    TourStep{.number = 10,
             .act = [](C c) { Reached(c.City().DebugResearch(true), "CityView::DebugResearch(true)"); },
             .then = T::Shot, .shot = "3d-research"},
    TourStep{.number = 11,
             .act =
                 [](C c) {
                     // The research panel from step 10 is put away before the ships panel opens.
                     // The Shipyard is raised twice and the Kraken once in between, so the ships
                     // panel opens on the changed state.
                     Reached(c.City().DebugResearch(false), "CityView::DebugResearch(false)");
                     WorldData::UpgradeBuilding(BuildingType::Shipyard);
                     WorldData::UpgradeBuilding(BuildingType::Shipyard);
                     WorldData::UpgradeShip(UnitType::Kraken);
                     Reached(c.City().DebugShips(true), "CityView::DebugShips(true)");
                 },
             .then = T::Shot, .shot = "3d2-ships"},
    TourStep{.number = 12,
             .act =
                 [](C c) {
                     // Closes the ships panel, then calls ShowCity again although the city is
                     // already the current view. The Treasury is raised here and selected one step
                     // later, after a short wait.
                     Reached(c.City().DebugShips(false), "CityView::DebugShips(false)");
                     WorldData::UpgradeBuilding(BuildingType::Treasury);
                     ShowCity(c);
                 },
             .then = T::GameSeconds, .seconds = 0.3f},
    TourStep{.number = 13,
             .act = [](C c) { Reached(c.City().DebugSelect(BuildingType::Treasury), "CityView::DebugSelect(Treasury)"); },
             .then = T::Shot, .shot = "3d3-treasury"},
    TourStep{.number = 14, .act = [](C c) { ShowWorld(c); }, .then = T::GameSeconds, .seconds = 0.5f},
    TourStep{.number = 15, .act = [](C c) { Popup(c, WorldMap::Popup::Daily); },
             .then = T::Shot, .shot = "3e-daily"},
    TourStep{.number = 16, .act = [](C c) { Popup(c, WorldMap::Popup::Goals); },
             .then = T::Shot, .shot = "3f-goals"},
    TourStep{.number = 17, .act = [](C c) { Popup(c, WorldMap::Popup::Chest); },
             .then = T::Shot, .shot = "3g-chest"},
    TourStep{.number = 18,
             .act =
                 [](C c) {
                     // The last popup has to go before the shop opens. The tab counter starts at 0
                     // here, and the four rows of step 19 that increment it first and then show it
                     // reach tabs 1, 2, 3 and 4. Adding or dropping one of those rows shifts the
                     // tab that the confirm row finds open.
                     Popup(c, WorldMap::Popup::None);
                     c.tab = 0;
                     ShopTab(c, c.tab);
                 },
             .then = T::Shot, .shot = "3ga-shop"},
    TourStep{.number = 19, .act = [](C c) { ShopTab(c, ++c.tab); }, .then = T::Shot, .shot = "3gb-shop"},
    TourStep{.number = 19, .act = [](C c) { ShopTab(c, ++c.tab); }, .then = T::Shot, .shot = "3gc-shop"},
    TourStep{.number = 19, .act = [](C c) { ShopTab(c, ++c.tab); }, .then = T::Shot, .shot = "3gd-shop"},
    TourStep{.number = 19, .act = [](C c) { ShopTab(c, ++c.tab); }, .then = T::Shot, .shot = "3ge-shop"},
    TourStep{.number = 19,
             .act = [](C c) { Reached(c.Map().DebugConfirm(2), "WorldMap::DebugConfirm(2)"); },
             .then = T::Shot, .shot = "3gf-shop-confirm"},
    TourStep{.number = 20,
             .act =
                 [](C c) {
                     // Two purchases of the same item, each checked separately, and the word
                     // "again" in the second message tells them apart. Tab 4 is then shown anew,
                     // the tab the counter had reached in step 19, so the next shot shows it after
                     // the purchases.
                     Reached(c.Map().DebugBuy(5), "WorldMap::DebugBuy(5)");
                     Reached(c.Map().DebugBuy(5), "WorldMap::DebugBuy(5), again");
                     ShopTab(c, 4);
                 },
             .then = T::RealSeconds, .seconds = 1.5f},
    TourStep{.number = 21, .then = T::Shot, .shot = "3gg-trove-after"},
    TourStep{.number = 22,
             .act =
                 [](C c) {
                     // Leaves the shop before the vacation panel opens, so the two are not asked
                     // for at once.
                     ShopTab(c, -1);
                     Reached(c.Map().DebugVacation(true), "WorldMap::DebugVacation(true)");
                 },
             .then = T::Shot, .shot = "3gh-vacation"},
    TourStep{.number = 23,
             .act = [](C c) { Reached(c.Map().DebugVacation(false), "WorldMap::DebugVacation(false)"); },
             .then = T::GameSeconds, .seconds = 0.5f},
    TourStep{.number = 24, .then = T::Shot, .shot = "3gi-away"},
    TourStep{.number = 25,
             .act =
                 [](C) {
                     // The cooldown is zeroed after Cancel, not before, so a value that Cancel
                     // might set does not survive into the later steps.
                     Vacation::Cancel();
                     S().vacationCooldown = 0.0;
                 },
             .then = T::GameSeconds, .seconds = 0.3f},
    TourStep{.number = 26, .then = T::Shot, .shot = "3gj-aura"},
    TourStep{.number = 27, .act = [](C) { Progress::AddXp(400); }, .then = T::RealSeconds, .seconds = 0.45f},
    TourStep{.number = 28, .then = T::Shot, .shot = "3h-level-up"},
    TourStep{.number = 29, .then = T::RealSeconds, .seconds = 3.0f},
    TourStep{.number = 30, .act = [](C c) { SelectNpc(c, NpcKind::TreasureIsland, 0); }, .then = T::Shot,
             .shot = "3i-island"},
    TourStep{.number = 31, .act = [](C c) { SelectNpc(c, NpcKind::PirateHideout, 0); }, .then = T::Shot,
             .shot = "3j-hideout"},
    TourStep{.number = 32, .act = [](C c) { SelectNpc(c, NpcKind::Leviathan, 0); }, .then = T::Shot,
             .shot = "3k-leviathan"},
    TourStep{.number = 33,
             .act =
                 [](C c) {
                     // The order matters: the slot is freed first so that the boss rally can take
                     // it, and time is sped up only once the rally has been accepted. Seven real
                     // seconds at speed 3 come to about 21 game seconds before the fight is shot,
                     // and step 35 adds about 36 more.
                     FreeClanSlot(c);
                     Reached(c.Map().DebugBossRally(0), "WorldMap::DebugBossRally(0)");
                     Time::SetTimeScale(3.0f);
                 },
             .then = T::RealSeconds, .seconds = 7.0f},
    TourStep{.number = 34, .then = T::Shot, .shot = "3l-boss-fight"},
    TourStep{.number = 35, .then = T::RealSeconds, .seconds = 12.0f},
    TourStep{.number = 36,
             .act =
                 [](C c) {
                     // Speed returns to normal before the pirates are called and goes to 2 only
                     // after they have been accepted. The 9 real seconds that follow are about 18
                     // game seconds, and the 15 of step 38 about 30.
                     Time::SetTimeScale(1.0f);
                     Reached(c.Map().DebugPirates(), "WorldMap::DebugPirates");
                     Time::SetTimeScale(2.0f);
                 },
             .then = T::RealSeconds, .seconds = 9.0f},
    TourStep{.number = 37, .then = T::Shot, .shot = "3m-pirates"},
    TourStep{.number = 38, .then = T::RealSeconds, .seconds = 15.0f},
    TourStep{.number = 39, .act = [](C) { Time::SetTimeScale(1.0f); }, .then = T::Shot, .shot = "3n-after-pirates"},
    TourStep{.number = 40, .act = [](C c) { SelectNpc(c, NpcKind::Leviathan, 1); }, .then = T::GameSeconds,
             .seconds = 0.4f},
    TourStep{.number = 41, .then = T::Shot, .shot = "3w-uncharted"},
    TourStep{.number = 42,
             .act = [](C c) { Reached(c.Map().DebugViewAll(), "WorldMap::DebugViewAll"); },
             .then = T::GameSeconds, .seconds = 0.4f},
    TourStep{.number = 43, .then = T::Shot, .shot = "3x-regions-locked"},
    TourStep{.number = 44, .act = [](C) { S().captainLevel = 40; }, .then = T::GameSeconds, .seconds = 0.6f},
    TourStep{.number = 45, .then = T::Shot, .shot = "3x2-regions-open"},
    TourStep{.number = 46,
             .act =
                 [](C c) {
                     // Hints are marked again before the second Leviathan is selected, and the
                     // mark is checked again as well, so this step does not rely on what step 5
                     // left.
                     SeeAllHints();
                     SelectNpc(c, NpcKind::Leviathan, 1);
                 },
             .then = T::GameSeconds, .seconds = 0.4f},
    TourStep{.number = 47, .then = T::Shot, .shot = "3y-colossus"},
    TourStep{.number = 48, .act = [](C c) { SelectNpc(c, NpcKind::Leviathan, 3); }, .then = T::GameSeconds,
             .seconds = 0.4f},
    TourStep{.number = 49, .then = T::Shot, .shot = "3y2-maw"},
    TourStep{.number = 50, .act = FastForward, .then = T::Until, .seconds = RallyHomeSeconds, .until = NoRallyOfMine,
             .awaited = "the end of the first boss rally"},
    TourStep{.number = 50,
             .act =
                 [](C c) {
                     // Runs only after the waiting row above has seen the player's first rally
                     // end. That row allows at most 60 game seconds, about 20 real ones at speed
                     // 3. Freeing the slot comes after the wait, as a clanmate may have started a
                     // rally in it meanwhile.
                     FreeClanSlot(c);
                     Reached(c.Map().DebugBossRally(2), "WorldMap::DebugBossRally(2)");
                     Time::SetTimeScale(3.0f);
                 },
             .then = T::RealSeconds, .seconds = 7.0f},
    TourStep{.number = 51, .then = T::Shot, .shot = "3z-wyrm-fight"},
    TourStep{.number = 52, .then = T::RealSeconds, .seconds = 14.0f},
    TourStep{.number = 53,
             .act =
                 [](C c) {
                     // Normal speed is restored first, since the wait that follows is short. All
                     // the places are defeated in this one call, which is why steps 55 and 57 only
                     // have to move the view to the hideout and the Leviathan.
                     Time::SetTimeScale(1.0f);
                     Reached(c.Map().DebugDefeatPlaces(), "WorldMap::DebugDefeatPlaces");
                     ShowPlace(c, NpcKind::TreasureIsland);
                 },
             .then = T::GameSeconds, .seconds = 0.5f},
    TourStep{.number = 54, .then = T::Shot, .shot = "3o-looted-island"},
    TourStep{.number = 55, .act = [](C c) { ShowPlace(c, NpcKind::PirateHideout); }, .then = T::GameSeconds,
             .seconds = 0.5f},
    TourStep{.number = 56, .then = T::Shot, .shot = "3p-ruins"},
    TourStep{.number = 57, .act = [](C c) { ShowPlace(c, NpcKind::Leviathan); }, .then = T::GameSeconds,
             .seconds = 0.5f},
    TourStep{.number = 58, .then = T::Shot, .shot = "3q-leviathan-bones"},
    TourStep{.number = 59,
             .act = [](C c) { Reached(c.Map().DebugSelectNewcomer(), "WorldMap::DebugSelectNewcomer"); },
             .then = T::GameSeconds, .seconds = 0.5f},
    TourStep{.number = 60, .then = T::Shot, .shot = "3r-new-captain"},
    TourStep{.number = 61, .act = [](C c) { ShopTab(c, 3); }, .then = T::Shot, .shot = "3s-spells"},
    TourStep{.number = 62,
             .act =
                 [](C c) {
                     // The spells tab of step 61 is left before the event is started.
                     ShopTab(c, -1);
                     Reached(c.Map().DebugEvent(1700), "WorldMap::DebugEvent(1700)");
                 },
             .then = T::GameSeconds, .seconds = 0.3f},
    TourStep{.number = 63, .then = T::Shot, .shot = "3u-event"},
    TourStep{.number = 64,
             .act =
                 [](C c) {
                     // The event is called off with -1 before the codex opens; step 66 closes the
                     // codex in turn before it shows a hint.
                     Reached(c.Map().DebugEvent(-1), "WorldMap::DebugEvent(-1)");
                     Reached(c.Map().DebugCodex(true), "WorldMap::DebugCodex(true)");
                 },
             .then = T::GameSeconds, .seconds = 0.3f},
    TourStep{.number = 65, .then = T::Shot, .shot = "3v-codex"},
    TourStep{.number = 66,
             .act =
                 [](C c) {
                     Reached(c.Map().DebugCodex(false), "WorldMap::DebugCodex(false)");
                     Hints::DebugShow("reset");
                     // Being in the queue is not enough: "reset" has to be at its front. A hint
                     // that was already waiting ahead of it would be the one on screen, and the
                     // shot would not match its name. The null and empty tests come first because
                     // front() on an empty queue is undefined.
                     Reached(Hints::I && !Hints::I->queue.empty() && Hints::I->queue.front() == "reset",
                             "Hints::DebugShow(reset)");
                 },
             .then = T::GameSeconds, .seconds = 0.3f},
    TourStep{.number = 67, .then = T::Shot, .shot = "3t-hint"},
    TourStep{.number = 68, .act = FastForward, .then = T::Until, .seconds = RallyHomeSeconds, .until = NoRallyOfMine,
             .awaited = "the end of the second boss rally"},
    TourStep{.number = 68,
             .act =
                 [](C c) {
                     // Clears away the hint that step 66 put up on purpose, then frees the slot
                     // and launches. The first shot comes after about 18 game seconds (6 real
                     // seconds at speed 3); step 70 adds about 24 before the second.
                     SeeAllHints();
                     FreeClanSlot(c);
                     Reached(c.Map().DebugPlanRallyAndLaunch(1), "WorldMap::DebugPlanRallyAndLaunch(1)");
                     Time::SetTimeScale(3.0f);
                 },
             .then = T::RealSeconds, .seconds = 6.0f},
    TourStep{.number = 69, .then = T::Shot, .shot = "4-rally-sailing"},
    TourStep{.number = 70, .then = T::RealSeconds, .seconds = 8.0f},
    TourStep{.number = 71, .then = T::Shot, .shot = "5-rally-at-catch"},
    TourStep{.number = 72,
             .act =
                 [](C c) {
                     // The rally was played at speed 3, so normal speed has to be set before the
                     // attack opens, or its one-second wait would be over in a third of the time.
                     Time::SetTimeScale(1.0f);
                     Reached(c.Map().DebugAttackLoneCity(), "WorldMap::DebugAttackLoneCity");
                 },
             .then = T::GameSeconds, .seconds = 1.0f},
    TourStep{.number = 73, .then = T::Shot, .shot = "6-battle-deploy"},
    TourStep{.number = 74,
             .act =
                 [](C c) {
                     // Speeds up only after the launch is accepted. The fight is shot about 4.5
                     // game seconds in, 1.5 real seconds at speed 3.
                     Reached(c.Battle().DebugLaunch(), "CityBattle::DebugLaunch");
                     Time::SetTimeScale(3.0f);
                 },
             .then = T::RealSeconds, .seconds = 1.5f},
    TourStep{.number = 75, .then = T::Shot, .shot = "7-battle-fighting"},
    TourStep{.number = 76,
             .act =
                 [](C c) {
                     // The gold is in the save before the harbour is shown and before step 77 lays
                     // out its pieces.
                     Time::SetTimeScale(1.0f);
                     S().gold += 3000;
                     ShowHarbor(c);
                 },
             .then = T::GameSeconds, .seconds = 0.5f},
    TourStep{.number = 77,
             .act =
                 [](C c) {
                     // The layout is written to the player's CityData, not to the battle on
                     // screen. The editor is therefore shown again afterwards, and the shot waits
                     // for that second opening.
                     TourScript::LayOutHarbor();
                     ShowHarbor(c);
                 },
             .then = T::GameSeconds, .seconds = 0.5f},
    TourStep{.number = 78, .then = T::Shot, .shot = "7a-harbor-editor"},
    TourStep{.number = 79,
             .act =
                 [](C c) {
                     ShowWorld(c);
                     // The bound is inclusive, so nine raiders are added: i % 3 runs 0, 1, 2 three
                     // times over, giving three of each of the first three unit types.
                     for (int i = 0; i <= 8; ++i) c.Defense().AddRaider(static_cast<UnitType>(i % 3), 1.0f);
                     // Called once, after the last raider is in. The check on Defending then
                     // proves that the defence has begun before the shot of its banner.
                     c.Defense().RaidDelivered();
                     Reached(c.Defense().Defending(), "the harbour defence");
                     Popup(c, WorldMap::Popup::None);
                 },
             .then = T::GameSeconds, .seconds = 0.5f},
    TourStep{.number = 80, .then = T::Shot, .shot = "7b-harbor-banner"},
    TourStep{.number = 81,
             .act =
                 [](C c) {
                     // Both halves are needed: the defence must be visible and the map must be
                     // gone, because the defence is already running while the map is still shown
                     // in step 80.
                     c.app().WatchHarbor();
                     Reached(c.Defense().visible && !c.Map().Shown(), "App::WatchHarbor");
                     Time::SetTimeScale(2.0f);
                 },
             .then = T::RealSeconds, .seconds = 3.0f},
    TourStep{.number = 82, .then = T::Shot, .shot = "7c-harbor-defense"},
    TourStep{.number = 83, .then = T::RealSeconds, .seconds = 25.0f},
    TourStep{.number = 84, .act = [](C) { Time::SetTimeScale(1.0f); }, .then = T::Shot, .shot = "7d-harbor-result"},
    TourStep{.number = 85, .act = [](C c) { ShowWorld(c); }, .then = T::GameSeconds, .seconds = 0.5f},
    TourStep{.number = 86,
             .act =
                 [](C c) {
                     // Opened from the world map, to which step 85 returned after the defence.
                     c.app().ShowTides();
                     Reached(c.Tides().Enabled(), "App::ShowTides");
                 },
             .then = T::GameSeconds, .seconds = 0.5f},
    TourStep{.number = 87, .then = T::Shot, .shot = "8-tide-menu"},
    TourStep{.number = 88,
             .act = [](C c) { Reached(c.Tides().DebugStartEndless(), "GameManager::DebugStartEndless"); },
             .then = T::GameSeconds, .seconds = 4.0f},
    TourStep{.number = 89, .then = T::Shot, .shot = "9-tide-run"},
    TourStep{.number = 90,
             .act = [](C c) { Reached(c.Tides().DebugOfferBlessings(), "GameManager::DebugOfferBlessings"); },
             .then = T::RealSeconds, .seconds = 0.4f},
    TourStep{.number = 91, .then = T::Shot, .shot = "9a-tide-blessing"},
    TourStep{.number = 92,
             .act =
                 [](C c) {
                     // The offer made in step 90 is settled before the boss is called, and speed
                     // goes up last. The 5 real seconds then give the boss about 10 game seconds
                     // before its shot.
                     Reached(c.Tides().DebugTakeFirstBlessing(), "GameManager::DebugTakeFirstBlessing");
                     Reached(c.Tides().DebugTideBoss(0), "GameManager::DebugTideBoss(0)");
                     Time::SetTimeScale(2.0f);
                 },
             .then = T::RealSeconds, .seconds = 5.0f},
    TourStep{.number = 93, .then = T::Shot, .shot = "9b-tide-boss"},
    TourStep{.number = 94,
             .act =
                 [](C c) {
                     // Back to normal speed before the run ends, so the daily run of step 96 also
                     // starts at speed 1.
                     Time::SetTimeScale(1.0f);
                     Reached(c.Tides().DebugEndRun(), "GameManager::DebugEndRun");
                 },
             .then = T::RealSeconds, .seconds = 0.4f},
    TourStep{.number = 95, .then = T::Shot, .shot = "9c-tide-results"},
    TourStep{.number = 96,
             .act = [](C c) { Reached(c.Tides().DebugStartDaily(), "GameManager::DebugStartDaily"); },
             .then = T::RealSeconds, .seconds = 1.0f},
    TourStep{.number = 97,
             .act = [](C c) { Reached(c.Tides().DebugTakeFirstBlessing(), "GameManager::DebugTakeFirstBlessing"); },
             .then = T::GameSeconds, .seconds = 3.0f},
    TourStep{.number = 98, .then = T::Shot, .shot = "9d-daily-tide"},
    TourStep{.number = 99, .then = T::Quit},
};
#pragma GCC diagnostic pop

// Step 77's harbour: reefs around the two side gates and across the middle,
// a Cannon and a Harpoon behind them.
struct HarborPiecePlan {
    // A piece to build and the harbour cell it goes on, as a column and a row.
    TowerType type;
    Cell cell;
};
// Twelve reefs and two towers. The reefs mirror each other: columns 2 and 12 on rows 3 to 5, and
// rows 1 and 7 on columns 6 to 8. The size is written out, so change it along with the rows: too
// many rows do not compile, while too few leave default pieces at the end that LayOutHarbor would
// still try to build.
constexpr std::array<HarborPiecePlan, 14> Harbor77{{
    {TowerType::Reef, {2, 3}},   {TowerType::Reef, {2, 4}},   {TowerType::Reef, {2, 5}},    {TowerType::Reef, {12, 3}},
    {TowerType::Reef, {12, 4}},  {TowerType::Reef, {12, 5}},  {TowerType::Reef, {6, 1}},    {TowerType::Reef, {7, 1}},
    {TowerType::Reef, {8, 1}},   {TowerType::Reef, {6, 7}},   {TowerType::Reef, {7, 7}},    {TowerType::Reef, {8, 7}},
    {TowerType::Cannon, {4, 4}}, {TowerType::Harpoon, {10, 2}},
}};

}  // namespace

// Each accessor reads the App's pointer at the moment of the call, so a screen that appears or
// goes away between steps is noticed. They are const because the context itself does not change;
// the screen they return can be modified.
WorldMap& TourContext::Map() const { return Need(app_.world, "the world map"); }
CityView& TourContext::City() const { return Need(app_.city, "the city view"); }
CityBattle& TourContext::Battle() const { return Need(app_.battle, "the city battle"); }
// A second CityBattle pointer beside the one Battle() returns. The raid of steps 79 to 84 goes
// through this one, attacks and the harbour editor through the other.
CityBattle& TourContext::Defense() const { return Need(app_.Defense, "the harbour defence"); }
GameManager& TourContext::Tides() const { return Need(app_.tides, "the Tides mode"); }

// The span points into the constant table, so it stays valid while the program runs and nothing is
// copied. The table is filled during static initialisation, so do not call this from another
// file's static initialiser.
std::span<const TourStep> TourScript::Steps() { return Script; }

// Adds to whatever harbour the player already has, in the order of the plan; nothing is cleared
// first.
void TourScript::LayOutHarbor() {
    CityData& me = Need(WorldData::Player(), "the player's city");
    for (const auto& piece : Harbor77) Harbor::Build(me, piece.cell, Defs::Tower(piece.type));
    // The counts are taken from the city after building, not from the plan. For a harbour that was
    // empty and took every piece, the line reads 14 pieces, 12 reefs and 2 towers; other numbers
    // show that pieces were there before or did not go in.
    Log::Info("[DevShots] harbor pieces: " + std::to_string(me.harbor.size()) + " (reefs " +
              std::to_string(Harbor::Reefs(me.harbor)) + ", towers " + std::to_string(Harbor::Towers(me.harbor)) + ")");
}

}  // namespace qv
