#pragma once
// The world map: the game's main screen, a scene component on the app's root
// object for the whole run. Init builds its scene root "World" once (water,
// grid, region outlines, Catches, NPC places, cities with their towers);
// Show and Hide switch that root and the component on and off. While shown,
// every frame reads the pointer, places the camera, runs the simulation hooks,
// keeps the fog over locked regions up to date and saves the world after
// more than 15 s of shown, scaled time; the GUI pass draws the labels, the
// top bar with the wallet, the banners and the message line.
//
// Sections of the implementation:
//   world_map.cpp         set-up, showing, hiding, the frame, message line
//   world_map_scene.cpp   the scene objects and the fog
//   world_map_camera.cpp  pointer, pinch, wheel, taps, camera and shake
//   world_map_gui.cpp     the GUI pass: labels, top bar, banners
//   world_map_widgets.cpp small GUI routines other screens reuse
//   world_map_income.cpp  vault income, Catches, the player city's vacation look
//   world_map_rallies.cpp rallies: gathering, donations, ships at sea, results
//   world_map_npcs.cpp    monsters, islands, hideouts, clan spoils, pirate raids
//   world_map_commands.cpp towers, Fortress, training and moving the city
//
// Units: world units for scene positions (one cell = one unit, y up); screen
// points in pixels with y up; GUI rects in pixels with y down.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "battle/cell.h"
#include "battle/tower_def.h"
#include "battle/unit_type.h"
#include "platform/color.h"
#include "platform/component.h"
#include "platform/gui_style.h"
#include "platform/rect.h"
#include "platform/scene_object.h"
#include "platform/text.h"
#include "platform/vec.h"
#include "world/npc_data.h"
#include "world/product.h"
#include "world/spell.h"

namespace qv {

class Camera;
class Enemy;
class GameObject;
class Tower;
class SeaField;
struct CityData;

class WorldMap : public Component {
public:
    struct Rally;

    // Board and camera constants (cells, world units, seconds).
    static constexpr int W = 54;
    static constexpr int H = 36;
    static constexpr int P = 3;
    static constexpr float MinZoom = 3.0f;
    static constexpr float MaxZoom = 18.0f;
    static constexpr float SpawnGap = 0.12f;
    static constexpr int BossTeamBase = 100;
    static constexpr float ExpeditionSeconds = 120.0f;
    static constexpr double IslandRestock = 7200.0;
    static constexpr double BossRespawn = 43200.0;
    static constexpr int ExpeditionShips = 10;
    // The periodic save follows more than this many shown, scaled seconds.
    static constexpr float SaveEvery = 15.0f;
    // Message line durations (unscaled seconds).
    static constexpr float AnnounceSeconds = 7.0f;
    static constexpr float SaySeconds = 3.5f;

    // The board's lower-left corner: cell (x, y) covers Origin + [x, x+1] x [y, y+1].
    static constexpr Vec3 Origin{0.0f, 100.0f, 0.0f};
    static constexpr std::string_view TabNames[5] = {"Pearls", "Offers", "Gold", "Spells", "Trove"};
    static constexpr std::string_view TabIcons[5] = {"icon_pearl", "icon_chest", "icon_gold", "icon_shield",
                                                     "icon_trophy"};

    enum class Sel { None = 0, MyFortress = 1, MySlot = 2, City = 3, Catch = 4, OpenSea = 5, Train = 6, Npc = 7 };
    enum class Popup { None = 0, Daily = 1, Chest = 2, Goals = 3, Shop = 4, Vacation = 5, Offer = 6, Event = 7, Codex = 8 };
    enum class ShopTab { Pearls = 0, Offers = 1, Gold = 2, Spells = 3, Trove = 4 };

    WorldMap();
    ~WorldMap() override;

    // --- Fields, in the order the screen's rules list them.
    Handle<Camera> cam;
    Handle<GameObject> root;       // "World": parent of everything the map shows
    Handle<GameObject> unitsRoot;  // "Units": ships and effects on the world sea
    Handle<GameObject> highlight;  // the selection marker
    std::unique_ptr<SeaField> field;
    std::map<int, Handle<GameObject>> cityVisuals;  // city id -> built city
    std::vector<Handle<GameObject>> catchArt;       // one per clan, index = clan
    Vec3 camPos;
    float camZoom = 6.5f;  // camera half-height in world units
    bool camSet = false;
    // The selection. selCity is an index into the world's cities (-1 none),
    // so a growing city list never leaves it dangling.
    Sel sel = Sel::None;
    int selCity = -1;
    int selSlot = 0;
    int selClan = 0;
    Cell selPlot;
    // One press from its first frame to its release (screen pixels, y up).
    bool pressing = false;
    bool dragging = false;
    Vec2 pressStart;
    Vec2 lastPointer;
    float lastPinch = 0.0f;
    // The message line; messageUntil is unscaled seconds since start.
    std::string message;
    float messageUntil = 0.0f;
    float nextRivalRally = 180.0f;
    float nextClanRally = 90.0f;
    float saveTimer = 0.0f;
    std::unique_ptr<Rally> ours;
    std::unique_ptr<Rally> theirs;
    std::unique_ptr<Rally> pirates;
    Handle<GameObject> fog;
    int unlockedRegions = -1;  // the count the fog was built for
    Popup popup = Popup::None;
    std::map<int, Handle<GameObject>> npcVisuals;  // place index -> built place
    std::map<int, bool> npcShownAway;              // built in its "away" look
    int selNpc = -1;
    float shake = 0.0f;
    ShopTab shopTab = ShopTab::Pearls;
    bool buying = false;
    Product buyingWhat{};
    int vacationDays = 7;
    bool wasAway = false;

    // --- Set-up, showing and hiding (App's screen switches).
    void Init(Camera* camera);
    void Show();
    void Hide();
    bool Shown() const { return Enabled(); }

    // --- Engine callbacks.
    void Update() override;
    void OnGui() override;

    // --- The scene.
    static GameObject* BuildCityVisual(const CityData& city, SeaField& onField, CellRect block, GameObject& parent,
                                       int team, Color clanColor, bool mine);
    static GameObject* AddTower(const TowerDef& def, int level, Cell cell, SeaField& onField, GameObject& parent,
                                int team, bool mine);
    static GameObject* Child(GameObject& parent, std::string name, float scale);
    static GameObject* Line(GameObject& parent, Vec3 local, Vec2 size, Color color);
    static Color ClanColor(int clan);
    void BuildCity(const CityData& city, bool refresh);
    void BuildCatch(int clanIndex);
    void BuildNpc(int i);
    void RefreshNpcs();
    void RefreshFog();
    void DecoratePlayerCity(GameObject& visual);
    Vec3 CityPos(const CityData& city) const;
    Vec3 CatchPos(int clan) const;
    Vec3 NpcPos(int i) const;
    // Team of a sea monster's bite towers.
    static int BossTeam(int i) { return i + BossTeamBase; }

    // --- Camera and input.
    void HandleInput();
    void ApplyCamera();
    void Tap(Vec2 screen);
    void Select(Sel s);
    void HighlightCell(Cell cell);
    void HighlightPlot(Cell plot);
    void Shake(Vec3 worldPos, float amount);
    void Watch(Vec3 worldPos);
    static Vec2 GuiPoint(Vec2 screen);
    std::optional<Vec3> TutorialPoint(std::string_view what) const;
    void TutorialFocus(std::string_view what);
    const CityData* LoneCityNear(const CityData& me) const;
    // The selected city of the world's list, or nullptr.
    CityData* SelectedCity() const;
    // Press travel in pixels beyond which a press pans instead of tapping.
    static float DragThreshold();

    // --- Messages: news for 7 s; a refusal for 3.5 s. A newer text replaces the older.
    void Announce(std::string_view text);
    bool MessageShowing() const;
    // Whether the map's GUI pass draws its message line now: it is shown,
    // and neither the start screen, a popup nor the vacation screen is up.
    bool DrawsMessageLine() const;
    // The message line's look, at y (GUI pixels) under whatever is above it;
    // the app draws its own notices over other screens with it.
    static void DrawMessageLine(float bar, float y, std::string_view text);

    // --- GUI routines other screens reuse (GUI pixels, y down).
    static float DrawWallet(float bar, float h, bool& badgeTapped);
    static void Badge(const Rect& r, int count);
    static void Info(const Rect& r, std::string_view icon, std::string_view title, std::string_view line);
    static bool CostBtn(const Rect& r, std::string_view icon, int gold, bool enabled, std::optional<std::string_view> markAs);
    static std::string Span(double seconds);
    // A name made possessive: "Iron Gulls'", "Coral Throne's".
    static std::string Possessive(std::string_view name);
    static GuiStyle Sized(const GuiStyle& s, float px, TextAnchor a, bool bold);
    static void Shadowed(const Rect& r, std::string_view text, Color color, const GuiStyle& style);
    std::string TargetShort(const Rally& r) const;
    void DrawRegionLabels(float bar);

    // --- The simulation (world_map_income.cpp, world_map_rallies.cpp,
    // world_map_npcs.cpp): per-frame steps in the order of the frame.
    void CollectIncome();
    void UpdateCatches(float dt);
    void UpdateRally(Rally* r, float dt);
    void UpdateNpcs(float dt);
    void UpdateShop();
    void ScheduleEvents(float dt);
    // The sea field's events.
    void OnSunk(Enemy& unit);
    void OnArrived(Enemy& unit);
    void OnSpring(Tower& spring, float share);

    // --- Rallies: the panels' commands and the routines they share.
    void PlanRally(int targetClan);
    void Donate(UnitType type, int amount);
    void CancelRally();
    void Launch(Rally* r);
    void StartRivalRally();
    void StartClanmateRally();
    void ClanmateDonates(Rally& r);
    void SpawnFrom(Rally& r);
    // Chance that a rival or pirate ship leaves as an elite, by the save's rival rally count.
    static float EliteChance(int rivalRallies);
    void EndRally(Rally* r);
    Rally* RallyOf(const Enemy& unit) const;
    CellRect TargetBlock(const Rally& r) const;
    Vec3 TargetPos(const Rally& r) const;
    std::string TargetName(const Rally& r) const;
    Cell NearestBorderCell(int route, Cell near) const;
    // Indices into the world's cities, in list order.
    std::vector<int> CitiesOf(int clan, bool includePlayer) const;

    // --- Sea monsters, islands, hideouts, pirate raids and resets.
    void PlanBossRally(int npc);
    void SendExpedition(int i);
    void CollectExpedition(int i, Vec2 from);
    void ResetNpc(int i);
    int IslandGold(const NpcData& n) const;
    int IslandPearls(const NpcData& n) const;
    static bool Resting(const NpcData& n);
    static std::vector<Spell> ResetsFor(NpcKind k);
    static bool FreeReset(Spell s);
    struct BestResetChoice {
        Spell spell = Spell::ResetMinor;
        bool free = false;
        bool owned = false;
    };
    static BestResetChoice BestReset(NpcKind k);
    std::string MonsterName(int npc) const;
    static void NpcHint(const NpcData& n);
    void ArrivedAtNpcTarget(Rally& r, Enemy& unit);
    void EndNpcRally(Rally* r);
    bool TryClanmateBossRally();
    void StartPirates();
    void AddClanSpoils(int gold, int pearls);

    // --- Map commands on the player's city (world_map_commands.cpp).
    void Build(const TowerDef& def);
    void UpgradeTowerNow();
    void UpgradeFortressNow();
    void CityChange(const std::string& result, bool upgradeSound);
    void Train(UnitType type, int n);
    // Moves the player's city to the open-sea plot (px, py).
    void Teleport(Cell plot);
    bool SeaStaysOpen(CellRect myBlock) const;

    // --- Screenshot-tour entry points. Each returns whether it reached the
    // state it is named after, so the tour stops at a refusal instead of
    // taking a picture of something else.
    bool DebugBuildAndZoomOut();
    bool DebugAttackLoneCity();
    bool DebugPlanRallyAndLaunch(int targetClan);
    bool DebugDefeatPlaces();
    bool DebugBossRally(int monster);
    bool DebugPirates();
    bool DebugPopup(int which);
    bool DebugEvent(int points);
    bool DebugCodex(bool open);
    bool DebugSelectMySlot(int slot);
    bool DebugViewAll();
    bool DebugSelectNpc(NpcKind kind, int monster);
    bool DebugShowPlace(NpcKind kind) { return DebugSelectNpc(kind, 0); }
    bool DebugSelectNewcomer();
    bool DebugVacation(bool popupOnly);
    bool DebugShop(int tab);
    bool DebugBuy(int pack);
    bool DebugConfirm(int pack);
    // Cancels a clanmate's rally that is still gathering (the player's ships in
    // it go home); true once no clanmate holds the clan's slot.
    bool DebugClearClanmateRally();
    // While held, the clanmate rally countdown stands still, so the tour keeps
    // the clan's slot for its own rallies.
    bool clanScheduleHeld = false;

private:
    friend struct WorldMapProbe;  // tests reach the private message entry
    void Say(std::string_view text);
    void DrawWater();

    // The panels that later parts of the map fill in; each is called at its
    // place in the GUI pass.
    // Takes the towers under a visual off the field before it is destroyed.
    void DropTowersOf(GameObject& visual);
    // Show's popups: the daily reward, else the once-per-run starter offer.
    void OfferPopups();
    void OpenShop(ShopTab tab);
    // The top bar's Tide button: true once the Tides mode has opened.
    bool OpenTides();
    // True when it drew the open popup; an open popup that nothing draws is
    // closed by the GUI pass, so the top bar never stays inert.
    bool DrawPopup(float bar);
    void DrawBottom(float bar);
    void DrawClanSpoils(float bar, float ppt, float bob);
    float DrawPirateBanner(float bar, float y, float x, float w);
    // Whether the buttons drawn on the sea take taps: not under a popup, the
    // vacation screen or a reward advert.
    bool SeaButtonsLive() const;

    // Popups (world_map_popups.cpp).
    Rect PopupPanel(float bar, float w, float h, std::string_view icon, std::string_view title);
    void DrawDaily(float bar);
    void DrawChest(float bar);
    void DrawGoals(float bar);
    void DrawVacation(float bar);
    void DrawOffer(float bar);
    void DrawEvent(float bar);
    void DrawCodex(float bar);

    // The shop (world_map_shop.cpp).
    void DrawShop(float bar);
    void DrawPacks(const Rect& c, float bar);
    void DrawOffers(const Rect& c, float bar);
    void DrawCrates(const Rect& c, float bar);
    void DrawSpells(const Rect& c, float bar);
    void DrawTrove(const Rect& c, float bar);
    void StartBuying(const Product& p);
    void DrawConfirm(float bar);
    void CompletePurchase(const Product& p, Vec2 from);
    static bool PriceBtn(const Rect& r, const Product& p, bool enabled);
    static bool MoneyBtn(const Rect& r, std::string_view text, bool enabled);
    static bool CostPearlsBtn(const Rect& r, int pearls);

    // Bottom, place and rally panels (world_map_panels.cpp).
    void DrawRallyPanel(const Rect& panel, float bar);
    void DrawNpcPanel(const Rect& panel, float bar);
    void DrawResetButton(const Rect& r, int i);
    bool TrainBtn(const Rect& r, int n, int cost);
    float DrawHarborBanner(float bar, float y, float x, float w);

    // GUI pass pieces.
    void DrawLabels(float bar);
    void DrawNpcLabels(float bar);
    void DrawAway(float bar);
    bool DrawTopBar(float bar);
    void DrawEventButtons(float bar, float bh);
    void DrawMapRewards(float bar);
    float DrawBanners(float bar, float y);
    float DrawShopBanners(float bar, float y);
    void DrawMessage(float bar, float y);
    // The slot holding r (ours, theirs or pirates), or nullptr.
    std::unique_ptr<Rally>* SlotOf(const Rally* r);
    // Frees a finished rally's route, and every route once all slots are empty.
    void ReleaseRoute(int route);
    // A ship of the player's back from sea: out of WorldData::Away, into the army.
    void PlayerShipHome(UnitType type);
    // Pixels per world unit at the current zoom.
    float Ppt() const;
    // Screen point (pixels, y up) of a world point through the map's camera.
    Vec3 ToScreen(Vec3 world) const;
    bool Culled(Vec3 screen) const;
};

}  // namespace qv
