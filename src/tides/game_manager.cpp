/*
 * Builds the board's scene, turns taps into building and selecting, and answers the battle code's
 * questions about cells, speed and damage. Piece changes go into maze_, after which RefreshRoute
 * recomputes the surface and dive maps that steer ships and light the route preview. Towers, ships
 * and scene roots are kept as handles and checked for null on use. ClearBoard is the common reset
 * behind Init, Open and Hide.
 */
#include "tides/game_manager.h"

#include <algorithm>
#include <cmath>

#include "app/sea_shimmer.h"
#include "app/sprite_factory.h"
#include "audio/sound.h"
#include "battle/defs.h"
#include "battle/enemy.h"
#include "battle/fx.h"
#include "battle/tower.h"
#include "platform/camera.h"
#include "platform/format.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"
#include "world/seeded_random.h"
#include "tides/tide_sea.h"

namespace qv {

namespace {

// Column by column: with a height of 9, cell (2, 3) gives 2 * 9 + 3 = 21. There is no range check,
// so the cell must be on the board.
int CellIndex(Cell c) { return c.x * TideMaze::Height + c.y; }

float SqrDistance(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

// Defaulted here, where SeededRandom is a complete type; the header only declares it, and the
// unique_ptr in rng needs the full definition to delete it.
GameManager::GameManager() = default;
GameManager::~GameManager() = default;

// --- Creation, opening and hiding ---

void GameManager::Init(Camera* camera) {
    cam_ = camera;
    MakeRangeIndicator();
    MakeWaterTiles();
    maze_ = TideMaze{};
    BuildSeaLook();
    ClearBoard();
    Hide();
}

void GameManager::MakeRangeIndicator() {
    GameObject* ring = GameObject::Create("RangeIndicator", &gameObject);
    ring->SetActive(false);
    GameObject* fill = GameObject::Create("Fill", ring);
    SpriteFactory::AddRenderer(*fill, Shape::Circle, {1.0f, 1.0f, 1.0f, 0.08f}, 3);
    GameObject* edge = GameObject::Create("Ring", ring);
    SpriteFactory::AddArt(*edge, "fx_ring", Shape::Circle, {1.0f, 1.0f, 1.0f, 0.15f}, 4, Color{1.0f, 1.0f, 1.0f, 0.6f});
    rangeIndicator_ = ring;
}

void GameManager::MakeWaterTiles() {
    GameObject* root = GameObject::Create("Maze");
    const bool hasWater = SpriteFactory::Art("water") != nullptr;
    for (int x = 0; x < Width; ++x) {
        for (int y = 0; y < Height; ++y) {
            GameObject* tile = GameObject::Create(fmt::Sub("Tile {0},{1}", {std::to_string(x), std::to_string(y)}), root);
            tile->transform.SetPosition(CellCenter({x, y}));
            const Color fallback = (x + y) % 2 == 0 ? Color{0.05f, 0.22f, 0.38f, 1.0f} : Color{0.06f, 0.25f, 0.42f, 1.0f};
            SpriteRenderer* water = SpriteFactory::AddArt(*tile, "water", Shape::Square, fallback, 0);
            if (hasWater) {
                // Plain Random rather than the run's rng, so these cosmetic flips use up none of
                // the seeded draws.
                water->flipX = Random::Value() < 0.5f;
                water->flipY = Random::Value() < 0.5f;
            } else {
                tile->transform.SetLocalScale({0.96f, 0.96f, 0.96f});
            }
            GameObject* route = GameObject::Create("Route", tile);
            route->transform.SetLocalPosition({0.0f, 0.0f, 0.0f});
            SpriteRenderer* lane = SpriteFactory::AddArt(*route, "lane", Shape::Square, RouteColor, 1, Color{1.0f, 1.0f, 1.0f, 0.8f});
            lane->SetEnabled(false);
            routeTiles_[static_cast<size_t>(CellIndex({x, y}))] = lane;
        }
    }
    mapRoot_ = root;
}

// Towers are created under this root and ClearBoard destroys none of them one by one, so swapping
// the root is what takes them off the board.
void GameManager::NewUnitsRoot() {
    if (GameObject* old = unitsRoot_.Get()) old->Destroy();
    unitsRoot_ = GameObject::Create("Units");
}

void GameManager::Open() {
    SetEnabled(true);
    SeaShimmer::Area = Rect{0.0f, 0.0f, static_cast<float>(Width), static_cast<float>(Height)};
    for (GameObject* root : {mapRoot_.Get(), seaRoot_.Get(), unitsRoot_.Get()})
        if (root) root->SetActive(true);
    if (cam_) cam_->transform.SetPosition({8.0f, 4.5f, -10.0f});
    FitCamera();
    ClearBoard();
    mode = Mode::Menu;
}

void GameManager::Hide() {
    // Comes before the loop because it replaces the units root; the root to deactivate is the new
    // one.
    ClearBoard();
    SeaShimmer::Area.reset();
    for (GameObject* root : {mapRoot_.Get(), seaRoot_.Get(), unitsRoot_.Get()})
        if (root) root->SetActive(false);
    SetEnabled(false);
}

// Resets the board and the run counters, but leaves mode, gold and rng as they are. Routines stop
// first so that none resumes against a board half torn down.
void GameManager::ClearBoard() {
    StopAllRoutines();
    Time::SetTimeScale(1.0f);
    NewUnitsRoot();
    enemies_.clear();
    for (Handle<Tower>& t : towers_) t.Reset();
    maze_.ClearPieces();
    whirlpools_.clear();
    lighthouses_.clear();
    SelectTower(nullptr);
    blessings.fill(0);
    offer.clear();
    boss_.Reset();
    bossTimer = 0.0f;
    interestTimer = 0.0f;
    bossesSunk = 0;
    depthPearls = 0;
    secondWindUsed = false;
    levelSeconds = TideRules::LevelSeconds;
    selected = TowerType::Cannon;
    RefreshRoute();
    elapsed = 0.0f;
    lives = StartLives;
    spawnCount = 0;
    wave = 0;
    kills = 0;
    waveRunning = false;
    runOver = false;
    krakenTipShown = false;
    resultText.clear();
    message.clear();
    messageUntil = 0.0f;
}

// --- Sea layout and camera ---

void GameManager::BuildSeaLook() {
    // A rebuild while the mode is hidden must stay hidden, so the old root's active state carries
    // over; the first build has no old root and starts active.
    const bool wasActive = seaRoot_ ? seaRoot_->ActiveSelf() : true;
    if (GameObject* old = seaRoot_.Get()) old->Destroy();
    GameObject* root = GameObject::Create("SeaLayout");
    root->SetActive(wasActive);
    seaRoot_ = root;
    for (const Cell g : maze_.gates) {
        GameObject* gate = GameObject::Create("SeaGate", root);
        gate->transform.SetPosition({-0.5f, static_cast<float>(g.y) + 0.5f, 0.0f});
        SpriteFactory::AddArt(*gate, "lane", Shape::Square, RouteColor, 1);
    }
    GameObject* harbor = GameObject::Create("Harbor", root);
    const float ey = static_cast<float>(maze_.exitCell.y) + 0.5f;
    if (SpriteFactory::Art("harbor")) {
        harbor->transform.SetPosition({16.6f, ey, 0.0f});
        harbor->transform.SetLocalScale({1.05f, 1.05f, 1.05f});
        SpriteFactory::AddArt(*harbor, "harbor", Shape::Square, Color::White(), 2);
    } else {
        harbor->transform.SetPosition({16.5f, ey, 0.0f});
        harbor->transform.SetLocalScale({0.6f, 1.6f, 1.0f});
        SpriteFactory::AddRenderer(*harbor, Shape::Square, {0.85f, 0.75f, 0.45f, 1.0f}, 2);
    }
    for (int x = 0; x < Width; ++x) {
        for (int y = 0; y < Height; ++y) {
            if (!maze_.Rock({x, y})) continue;
            GameObject* rock = GameObject::Create("Rock", root);
            rock->transform.SetPosition(CellCenter({x, y}));
            rock->transform.SetLocalRotation(90.0f * static_cast<float>((3 * x + 3 * y) % 4));
            SpriteFactory::AddArt(*rock, "maze_rock", Shape::Circle, {0.45f, 0.42f, 0.38f, 1.0f}, 4);
        }
    }
}

void GameManager::FitCamera() {
    if (!cam_) return;
    const float h = static_cast<float>(std::max(1, Screen::Height()));
    const float aspect = static_cast<float>(Screen::Width()) / h;
    // The size is half the view height. 5.8 shows 11.6 units, room for 9 rows and two bars of 1.2;
    // 9.4 is the half width that takes in gates and harbor. At 16:9 the width needs about 5.3, so
    // 5.8 wins; at 4:3 it needs 7.05.
    cam_->orthographicSize = std::max(5.8f, 9.4f / aspect);
}

// With a size of 5.8, a 1080 pixel screen gives 1080 * 1.2 / 11.6, about 112 pixels. No camera, or
// a size that is not positive, gives 0.
float GameManager::BarPixels() const {
    if (!cam_ || !(cam_->orthographicSize > 0.0f)) return 0.0f;
    return static_cast<float>(Screen::Height()) * 1.2f / (2.0f * cam_->orthographicSize);
}

// Without an rng the old layout and name stay. Only the maze data changes here, so BuildSeaLook
// and RefreshRoute have to run before the scene and the distance maps match it.
void GameManager::GenerateSea(bool twinGates, bool rocky) {
    if (!rng) return;
    seaName = TideSea::Generate(maze_, *rng, twinGates, rocky);
}

// --- Maps and stepping ---

Cell GameManager::NextStep(Cell from, Cell heading, bool diving) const {
    return maze_.NextStep(diving ? diveDistance_ : distance_, from, heading);
}

int GameManager::TilesToHarbor(Cell c, bool diving) const {
    return TideMaze::TilesToHarbor(diving ? diveDistance_ : distance_, c);
}

std::vector<TideShipCell> GameManager::ShipCells() const {
    std::vector<TideShipCell> cells;
    cells.reserve(enemies_.size());
    for (const Handle<Enemy>& h : enemies_)
        if (const Enemy* e = h.Get()) cells.push_back({e->NextCell, e->Def.divesUnderReefs});
    return cells;
}

bool GameManager::LeavesAPath(Cell c, bool buildingReef) const { return maze_.LeavesAPath(c, buildingReef, ShipCells()); }

// A ship takes up both the cell it is heading for and the one it is over. floor matters left of
// the board: x = -0.5 gives -1, where a plain cast would give 0 and block column 0.
bool GameManager::EnemyOnTile(Cell c) const {
    for (const Handle<Enemy>& h : enemies_) {
        const Enemy* e = h.Get();
        if (!e) continue;
        if (e->NextCell == c) return true;
        const Vec3 p = e->transform.Position();
        if (static_cast<int>(std::floor(p.x)) == c.x && static_cast<int>(std::floor(p.y)) == c.y) return true;
    }
    return false;
}

// Must follow each change of pieces, or ships steer by old distances. The preview comes from the
// surface map alone, so a diver's shortcut under a reef is not lit.
void GameManager::RefreshRoute() {
    maze_.ComputeDistances(distance_, std::nullopt, false);
    maze_.ComputeDistances(diveDistance_, std::nullopt, true);
    routeShown_.fill(false);
    for (const Cell c : maze_.RouteCells(distance_)) routeShown_[static_cast<size_t>(CellIndex(c))] = true;
    for (size_t i = 0; i < routeTiles_.size(); ++i)
        if (SpriteRenderer* r = routeTiles_[i].Get()) r->SetEnabled(routeShown_[i]);
}

bool GameManager::RouteShown(Cell c) const { return TideMaze::OnBoard(c) && routeShown_[static_cast<size_t>(CellIndex(c))]; }

// --- Building, upgrading and selling ---

Tower* GameManager::TowerAt(Cell c) const {
    if (!TideMaze::OnBoard(c)) return nullptr;
    return towers_[static_cast<size_t>(CellIndex(c))].Get();
}

// Each refusal returns before anything changes, so gold is spent only once the build is certain.
// Gold equal to the cost is enough. The route refresh has to follow AddTower, which puts the piece
// into the maze.
void GameManager::TryBuild(int x, int y) {
    const Cell c{x, y};
    if (!TideMaze::OnBoard(c)) return;
    if (maze_.IsGate(c) || c == maze_.exitCell) return Say("Keep the sea gate and the harbor entrance open.");
    if (maze_.Rock(c)) return Say("Rocks! You can't build there.");
    if (TowerAt(c)) return Say("There's already something built there.");
    const TowerDef def = Defs::Tower(selected);
    if (gold < def.cost)
        return Say(fmt::Sub("A {0} costs {1} gold.", {def.name, std::to_string(def.cost)}));
    if (EnemyOnTile(c)) return Say("A ship is in the way - try again in a moment.");
    if (!LeavesAPath(c, def.isWall)) return Say("That would seal the maze. Enemies must always have a way through.");

    gold -= def.cost;
    GameObject* object = GameObject::Create(std::string(def.name), UnitsRoot());
    object->transform.SetPosition(CellCenter(c));
    Tower* tower = object->AddComponent<Tower>();
    tower->Init(def, this, c, TowerTeam, false);
    ApplyBlessingsTo(tower);
    AddTower(tower);
    Sound::Play(Sfx::Click, 1.0f);
    RefreshRoute();
}

// The tower must be initialised and its Tile on the board, as it indexes the grid unchecked. Walls
// go in as Reef, which divers can pass under. The two extra lists spare the speed and boost scans
// a walk over the whole grid.
void GameManager::AddTower(Tower* tower) {
    const Cell c = tower->Tile;
    towers_[static_cast<size_t>(CellIndex(c))] = tower;
    maze_.SetPiece(c, tower->Def.isWall ? TidePiece::Reef : TidePiece::Tower);
    if (tower->Def.type == TowerType::Lighthouse) lighthouses_.push_back(tower);
    if (tower->Def.type == TowerType::Whirlpool) whirlpools_.push_back(tower);
}

// The pointer is read before the grid slot is reset, since the list clean-up compares against it.
// Handles already dead are dropped in the same pass.
void GameManager::ForgetTower(Cell c) {
    Tower* tower = TowerAt(c);
    if (TideMaze::OnBoard(c)) towers_[static_cast<size_t>(CellIndex(c))].Reset();
    maze_.SetPiece(c, TidePiece::None);
    auto drop = [tower](std::vector<Handle<Tower>>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [tower](const Handle<Tower>& h) { return !h || h.Get() == tower; }),
                   list.end());
    };
    drop(whirlpools_);
    drop(lighthouses_);
}

int GameManager::UpgradePrice(const Tower& tower) const {
    return TideRules::UpgradePrice(tower.UpgradeCost(), Has(Blessing::MasterBuilder) > 0);
}

int GameManager::SellPrice(const Tower& tower) const {
    return Has(Blessing::Salvage) > 0 ? tower.TotalSpent : tower.SellValue();
}

Tower* GameManager::SelectedTower() const { return selectedTower_.Get(); }

// Null clears the selection. A wall can be selected but shows no ring. The ring is scaled to the
// diameter: a range of 2.5 gives 5.
void GameManager::SelectTower(Tower* tower) {
    selectedTower_ = tower;
    GameObject* ring = rangeIndicator_.Get();
    if (!ring) return;
    const bool show = tower && !tower->Def.isWall;
    ring->SetActive(show);
    if (show) {
        ring->transform.SetPosition(tower->transform.Position());
        const float d = 2.0f * tower->Range();
        ring->transform.SetLocalScale({d, d, d});
    }
}

void GameManager::UpgradeSelected() {
    Tower* tower = SelectedTower();
    if (!tower || !tower->CanUpgrade()) return;
    const int price = UpgradePrice(*tower);
    if (gold < price) return Say(fmt::Sub("Upgrading costs {0} gold.", {std::to_string(price)}));
    gold -= price;
    tower->Upgrade(price);
    Sound::Play(Sfx::Upgrade, 0.6f);
    // Selecting again resizes the ring, as the upgrade may have changed the range.
    SelectTower(tower);
}

void GameManager::SellSelected() {
    Tower* tower = SelectedTower();
    if (!tower) return;
    gold += SellPrice(*tower);
    const Vec3 at = tower->transform.Position();
    // Price, position and Tile are read while the tower still exists, and the grid forgets it
    // before Destroy.
    ForgetTower(tower->Tile);
    Fx::Sink(at, {0.7f, 0.6f, 0.4f, 1.0f}, UnitsRoot(), false);
    tower->gameObject.Destroy();
    Sound::Play(Sfx::Click, 1.0f);
    SelectTower(nullptr);
    RefreshRoute();
}

std::vector<TowerType> GameManager::BuildableTowers() const {
    std::vector<TowerType> types;
    for (const TowerDef& d : Defs::MazeTowers) types.push_back(d.type);
    if (Has(Blessing::Whirlpool) > 0) types.push_back(TowerType::Whirlpool);
    if (Has(Blessing::Lighthouse) > 0) types.push_back(TowerType::Lighthouse);
    if (Has(Blessing::Mortar) > 0) types.push_back(TowerType::Mortar);
    return types;
}

// Timed in unscaled seconds, so a message lasts equally long at any game speed. A new one replaces
// the old at once.
void GameManager::Say(std::string text) {
    message = std::move(text);
    messageUntil = Time::UnscaledTime() + 3.0f;
}

// --- Taps ---

void GameManager::HandleTap() {
    if (!Input::PointerDown() || !cam_) return;
    const float bar = BarPixels();
    const Vec2 p = Input::PointerPosition();
    // Pointer y runs up from the bottom, so it is flipped first. Taps in the top and bottom bars
    // are left to the GUI: at 1080 pixels with a bar of 112, the board gets 112 to 968.
    const float fromTop = static_cast<float>(Screen::Height()) - p.y;
    if (fromTop < bar || fromTop > static_cast<float>(Screen::Height()) - bar) return;
    const Vec3 world = cam_->ScreenToWorldPoint({p.x, p.y, 10.0f});
    const Cell c = CellAt(world);
    if (!TideMaze::OnBoard(c)) return SelectTower(nullptr);
    if (Tower* tower = TowerAt(c)) {
        Sound::Play(Sfx::Click, 1.0f);
        SelectTower(tower == SelectedTower() ? nullptr : tower);
        return;
    }
    // With a tower selected, a tap on open water only clears the selection, so building there
    // takes a second tap.
    if (!SelectedTower()) TryBuild(c.x, c.y);
    else SelectTower(nullptr);
}

// --- IBattlefield ---

GameObject* GameManager::UnitsRoot() const { return unitsRoot_.Get(); }

Vec3 GameManager::CellCenter(Cell c) const { return {static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y) + 0.5f, 0.0f}; }

// Inverse of CellCenter: (3.5, 2.5) gives cell (3, 2). Points off the board give cells off it,
// such as x = -0.2 giving -1, so callers test OnBoard.
Cell GameManager::CellAt(Vec3 point) const {
    return {static_cast<int>(std::floor(point.x)), static_cast<int>(std::floor(point.y))};
}

Cell GameManager::NextStep(const Enemy& ship, Cell from, Cell heading) const {
    return NextStep(from, heading, ship.Def.divesUnderReefs);
}

float GameManager::TilesToGoal(const Enemy& ship, Cell c) const {
    return static_cast<float>(TilesToHarbor(c, ship.Def.divesUnderReefs));
}

bool GameManager::IsGoalCell(const Enemy& ship, Cell c) const { return c == maze_.exitCell; }

Vec3 GameManager::GoalPosition(const Enemy& ship) const {
    return {16.25f, static_cast<float>(maze_.exitCell.y) + 0.5f, 0.0f};
}

bool GameManager::IsReef(Cell c) const {
    const Tower* t = TowerAt(c);
    return t && t->Def.isWall;
}

// Calm Seas takes 8% per stack, so two give 0.84. Whirlpools do not multiply: the lowest factor
// wins, so a slow of 0.4 turns 0.84 into 0.6. QueenHaste then scales whichever slow applied.
float GameManager::SpeedFactorFor(const Enemy& ship) const {
    float f = 1.0f - 0.08f * static_cast<float>(Has(Blessing::CalmSeas));
    const Vec3 at = ship.transform.Position();
    for (const Handle<Tower>& h : whirlpools_) {
        const Tower* w = h.Get();
        if (!w) continue;
        const float r = w->Range();
        if (SqrDistance(w->transform.Position(), at) <= r * r) f = std::min(f, 1.0f - w->Slow());
    }
    return f * QueenHaste(ship);
}

// Overlapping lighthouses do not stack; the strongest in range counts, and a lighthouse never
// boosts itself. Boosts of 0.2 and 0.3 with a blessing factor of 1.3 give 1.3 * 1.3 = 1.69.
float GameManager::TowerBoost(const Tower& tower) const {
    float b = 0.0f;
    const Vec3 at = tower.transform.Position();
    for (const Handle<Tower>& h : lighthouses_) {
        const Tower* l = h.Get();
        if (!l || l == &tower) continue;
        const float r = l->Range();
        if (SqrDistance(l->transform.Position(), at) <= r * r) b = std::max(b, l->Boost());
    }
    return (1.0f + b) * BlessingDamage(tower.Def.type);
}

}  // namespace qv
