#pragma once
// GameManager: the scene component of the Tides mode, the tower-defence mode
// on its own 16 x 9 board. One lives on the app's root object. The player
// builds a maze of reefs and towers; ships enter at sea gates on the left edge
// and sail to the harbour exit on the right along the board's breadth-first
// maps. The board answers IBattlefield itself, so the shared towers, ships,
// shots and effects fight on it as on a sea field.
//
// Sections (one source file each):
//   game_manager.cpp            creation, opening and hiding, the scene, the
//                               board's maps, building, selling, taps and the
//                               IBattlefield answers;
//   game_manager_runs.cpp       modes, the run clock, spawners, tides, bosses,
//                               rewards and the end of a run;
//   game_manager_blessings.cpp  blessings, swells and daily twists;
//   game_manager_gui.cpp        the menu, top bar, offers, panels and results.
//
// World units: one per cell, the board's lower-left corner at the origin.
// GUI rects: pixels, origin top-left, y down.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/ibattlefield.h"
#include "battle/cell.h"
#include "battle/tower_type.h"
#include "battle/unit_type.h"
#include "platform/color.h"
#include "platform/component.h"
#include "platform/gui_style.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "tides/blessing.h"
#include "tides/swell.h"
#include "tides/tide_maze.h"
#include "tides/tide_rules.h"
#include "tides/twist.h"

namespace qv {

class Camera;
class Enemy;
class GameObject;
class SeededRandom;
class SpriteRenderer;
class Tower;

class GameManager : public Component, public IBattlefield {
public:
    enum class Mode { Menu = 0, Waves = 1, Endless = 2, Daily = 3 };

    static constexpr int Width = TideMaze::Width;
    static constexpr int Height = TideMaze::Height;
    static constexpr std::array<Cell, 4> Directions = TideMaze::Directions;
    static constexpr Color RouteColor{0.15f, 0.55f, 0.7f, 0.8f};
    static constexpr int StartLives = TideRules::StartLives;
    static constexpr int WavesStartGold = TideRules::WavesStartGold;
    static constexpr int EndlessStartGold = TideRules::EndlessStartGold;
    static constexpr float LossRewardShare = TideRules::LossRewardShare;
    static constexpr int TowerTeam = 0;

    GameManager();
    ~GameManager() override;

    // --- Showing (App) ---
    // Once at start-up: the scene roots and the default sea; ends hidden.
    void Init(Camera* camera);
    // The Tides menu.
    void Open();
    // A run in progress ends without results, rewards or saving.
    void Hide();

    // --- IBattlefield ---
    const std::vector<Handle<Enemy>>& Enemies() const override { return enemies_; }
    GameObject* UnitsRoot() const override;
    Vec3 CellCenter(Cell c) const override;
    Cell CellAt(Vec3 point) const override;
    Cell NextStep(const Enemy& ship, Cell from, Cell heading) const override;
    float TilesToGoal(const Enemy& ship, Cell c) const override;
    bool IsGoalCell(const Enemy& ship, Cell c) const override;
    Vec3 GoalPosition(const Enemy& ship) const override;
    bool IsReef(Cell c) const override;
    float SpeedFactorFor(const Enemy& ship) const override;
    bool CanTarget(const Tower& tower, const Enemy& ship) const override { return true; }
    float TowerBoost(const Tower& tower) const override;
    void HealAround(Tower& spring, float share) override {}
    void EnemyKilled(Enemy& ship) override;
    void EnemyEscaped(Enemy& ship) override;

    // --- The board ---
    void ClearBoard();
    Cell NextStep(Cell from, Cell heading, bool diving) const;
    int TilesToHarbor(Cell c, bool diving) const;
    bool LeavesAPath(Cell c, bool buildingReef) const;
    bool EnemyOnTile(Cell c) const;
    void RefreshRoute();
    void TryBuild(int x, int y);
    void SelectTower(Tower* tower);
    void UpgradeSelected();
    void SellSelected();
    int UpgradePrice(const Tower& tower) const;
    int SellPrice(const Tower& tower) const;
    std::vector<TowerType> BuildableTowers() const;
    void Say(std::string text);
    void BuildSeaLook();
    void FitCamera();
    void HandleTap();
    void GenerateSea(bool twinGates, bool rocky);
    Tower* TowerAt(Cell c) const;
    const TideMaze& Maze() const { return maze_; }
    const TideMap& SurfaceMap() const { return distance_; }
    const TideMap& DiveMap() const { return diveDistance_; }
    // Whether the route preview lights the cell.
    bool RouteShown(Cell c) const;

    // --- Runs ---
    void StartMode(Mode m);
    void StartWave();
    void EndRun(bool lost);
    float QueenHaste(const Enemy& ship) const;
    int RunPearls(bool lost, bool dailyBonus) const;
    static std::string FormatTime(float seconds) { return TideRules::FormatTime(seconds); }
    static int Today();
    bool DailyBonusFree() const;
    bool DailyBonusReady() const;
    bool BossAlive() const;
    bool IsTideMode() const { return mode == Mode::Endless || mode == Mode::Daily; }
    int TideLevel() const;
    int RunLevel() const;
    float EliteChance(int level) const;
    Enemy* Spawn(UnitType type, float healthScale, float speedScale, bool elite,
                 std::optional<Vec3> position = std::nullopt, std::optional<Cell> firstCell = std::nullopt);
    Enemy* SpawnBoss(int row, float healthScale, float speedScale, int level);
    // The day the running Daily Tide started on (its seed, bonus and best time).
    int RunDay() const { return runDay_; }
    // Tour entry points: true when the run is in the state asked for.
    bool DebugStartEndless() { return DebugStart(Mode::Endless); }
    bool DebugStartDaily() { return DebugStart(Mode::Daily); }
    bool DebugTideBoss(int kind);
    bool DebugEndRun() {
        EndRun(false);
        return runOver;
    }
    bool DebugStart(Mode m);

    // --- Blessings, swells and twists ---
    int Has(Blessing b) const;
    void OfferBlessings();
    void TakeBlessing(Blessing b);
    std::string BlessingText(Blessing b) const;
    void ApplyBlessingsTo(Tower* tower) const;
    float BlessingDamage(TowerType t) const;
    Swell SwellAt(int level) const;
    static std::string_view SwellName(Swell s) { return Swells::Info(s).name; }
    static std::string_view SwellHint(Swell s) { return Swells::Info(s).hint; }
    static std::string_view SwellIcon(Swell s) { return Swells::Info(s).icon; }
    UnitType PickTideUnit(int level) const;
    static Twist TodayTwist();
    static const TwistInfo& GetTwistInfo(Twist t) { return Twists::Info(t); }
    bool HasTwist(Twist t) const { return mode == Mode::Daily && twist == t; }
    bool OfferOpen() const { return !offer.empty(); }
    bool DebugOfferBlessings();
    bool DebugTakeFirstBlessing();

    // --- Screens ---
    // The GUI unit: the screen height of 1.2 world units of the Tides camera.
    float BarPixels() const;

    // --- Component ---
    void Update() override;
    void OnGui() override;

    // --- Run state (read and set by the screens, the tour and tests) ---
    Mode mode = Mode::Menu;
    int gold = 0;
    int lives = 0;
    int wave = 0;
    int kills = 0;
    bool waveRunning = false;
    bool runOver = false;
    bool krakenTipShown = false;
    float elapsed = 0.0f;  // scaled seconds of the tide run
    int announcedLevel = 0;
    TowerType selected = TowerType::Cannon;
    std::string message;
    float messageUntil = 0.0f;  // unscaled time
    std::string resultText;
    Blessings::Stacks blessings{};
    std::vector<Blessing> offer;
    std::unique_ptr<SeededRandom> rng;
    Swells::Sequence swells{};
    Twist twist = Twist::RichWaters;
    std::string seaName;
    float levelSeconds = TideRules::LevelSeconds;
    int bossOrder = 0;
    int bossKind = 0;
    int bossesSunk = 0;
    int depthPearls = 0;
    float bossTimer = 0.0f;
    float interestTimer = 0.0f;
    bool secondWindUsed = false;
    int spawnCount = 0;

    Tower* SelectedTower() const;
    Enemy* Boss() const;

private:
    // Scene.
    void MakeRangeIndicator();
    void MakeWaterTiles();
    void NewUnitsRoot();
    void AddTower(Tower* tower);
    void ForgetTower(Cell c);
    std::vector<TideShipCell> ShipCells() const;
    // Runs.
    void SetUpRun();
    Routine RunEndless();
    Routine RunWave();
    void OnTideRises(int level);
    void CheckDepthReward(int level);
    void TickBoss(float dt);
    void TickInterest(float dt);
    void RemoveEnemy(const Enemy& ship);
    int LiveShips() const;
    // GUI.
    struct Styles {
        GuiStyle message, title, panelText;
    };
    void SetUpStyles();
    void DrawMenu(float bar);
    void DrawTopBar(float bar);
    void DrawNextSwell(float x, float h, float bar);
    void DrawBlessingStrip(float bar);
    void DrawBlessingIcons(const Rect& area, float size, bool centred);
    void DrawBossBar(float bar);
    void DrawResults(float bar);
    bool DrawBlessingOffer(float bar);
    void DrawTowerPanel(float bar);
    void DrawTowerButtons(float bar);
    void DrawSolidPanel(const Rect& r) const;
    static Rect CenterPanel(float bar, float widthBars, float heightBars);
    bool RowBtn(const Rect& r, std::string_view icon, std::string_view text, bool enabled);
    void DrawSoundButton(const Rect& r);

    Camera* cam_ = nullptr;
    TideMaze maze_;
    TideMap distance_;
    TideMap diveDistance_;
    std::array<Handle<Tower>, TideMap::Cells> towers_{};
    std::array<Handle<SpriteRenderer>, TideMap::Cells> routeTiles_{};
    std::array<bool, TideMap::Cells> routeShown_{};
    std::vector<Handle<Tower>> whirlpools_;
    std::vector<Handle<Tower>> lighthouses_;
    std::vector<Handle<Enemy>> enemies_;
    Handle<GameObject> unitsRoot_;
    Handle<GameObject> mapRoot_;
    Handle<GameObject> seaRoot_;
    Handle<GameObject> rangeIndicator_;
    Handle<Tower> selectedTower_;
    Handle<Enemy> boss_;
    bool swellsSet_ = false;
    int runDay_ = 0;
    std::optional<Styles> styles_;
};

}  // namespace qv
