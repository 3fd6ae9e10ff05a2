// The harbour scene every mode shares: water, gate lanes, the city with its
// slot towers, the harbour pieces, the route preview, and the camera fit.
#include <algorithm>
#include <set>
#include <utility>

#include "app/sea_shimmer.h"
#include "app/sprite_factory.h"
#include "app/ui.h"
#include "battle/defs.h"
#include "battle/sea_field.h"
#include "battle/tower.h"
#include "city/city_battle.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/screen.h"
#include "platform/sprite_renderer.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv {
namespace {

constexpr Color kWaterFallback{0.05f, 0.22f, 0.38f, 1.0f};
constexpr Color kLane{0.15f, 0.55f, 0.7f, 1.0f};
constexpr Color kLaneChosen{0.4f, 0.95f, 0.85f, 1.0f};
constexpr Color kRing{1.0f, 0.9f, 0.4f, 0.9f};
constexpr Color kSurfaceDot{0.45f, 1.0f, 0.9f, 0.55f};
constexpr Color kDiveDot{0.8f, 0.55f, 1.0f, 0.7f};

// Harbour pieces are reefs and the towers a captain can build; the Fortress
// and the sea-monster bites never stand in a harbour.
bool HarborType(int type) {
    // Tested first, so the cast and the Defs lookup only see values from the tower table.
    if (!IsTowerType(type)) return false;
    const TowerType t = static_cast<TowerType>(type);
    return t != TowerType::Fortress && !Defs::Tower(t).IsMonster();
}

}  // namespace

// Stored levels outside the range are pulled in: 0 counts as 1 and 7 as 3. The Fortress's health
// in BuildScene is based on this.
int CityBattle::HqLevel(const CityData& city) { return std::clamp(city.hq, 1, 3); }

Color CityBattle::ClanColor(const CityData& city) {
    // Negative clans have no entry to look up on the world map, so they share one grey.
    if (city.clan < 0) return Color{0.7f, 0.7f, 0.7f, 1.0f};
    return WorldMap::ClanColor(city.clan);
}

// Returns indices into city.harbor, not copies, so callers can go back to the stored piece. Pieces
// are judged in stored order against those already kept: of two on one cell the first wins, and a
// later piece that would close the way is dropped.
std::vector<int> CityBattle::UsablePieces(const CityData& city) {
    std::vector<int> usable;
    std::vector<HarborPiece> kept;
    for (int i = 0; i < static_cast<int>(city.harbor.size()); ++i) {
        const HarborPiece& p = city.harbor[static_cast<std::size_t>(i)];
        const Cell c{p.x, p.y};
        if (!HarborType(p.type) || !Harbor::InBounds(c) || Harbor::Reserved(c) || Harbor::IndexAt(kept, c) >= 0) continue;
        const bool reef = p.type == static_cast<int>(TowerType::Reef);
        // Tested against the kept pieces only, so a rejected piece never counts as an obstacle for
        // the ones after it.
        if (!Harbor::LeavesAWay(kept, c, reef)) continue;
        HarborPiece clean = p;
        // The corrected level goes into the working copy only. The city keeps its stored value,
        // which is why BuildScene clamps again.
        clean.level = reef ? 1 : std::clamp(p.level, 1, Tower::MaxLevel);
        kept.push_back(clean);
        usable.push_back(i);
    }
    return usable;
}

// Throws away the old scene and builds a new one from the target. With no target it leaves root
// and field empty, which is why other methods test both. A rebuild also refills the Fortress, so
// it belongs before a fight, not in one.
void CityBattle::BuildScene() {
    if (GameObject* r = root.Get()) r->Destroy();
    root.Reset();
    field.reset();
    CityData* t = Target();
    if (!t) return;
    Harbor::Prepare(*t);

    GameObject* r = GameObject::Create(mode == Mode::Defend ? "HarborDefense" : "Harbor");
    root = r;
    field = std::make_unique<SeaField>(W, H, Origin);
    // The area is a single shared setting, so a battle that is being built out of sight leaves it
    // to the screen on show.
    if (visible) SeaShimmer::Area = Rect{Origin.x, Origin.y, static_cast<float>(W), static_cast<float>(H)};
    UpdateSilence();

    GameObject* units = GameObject::Create("Units", r);
    field->SetUnitsRoot(units);
    // The callbacks hold this battle's pointer. The field belongs to the battle, so they go away
    // with it.
    field->Killed = [this](Enemy& ship) { OnSunk(ship); };
    field->Arrived = [this](Enemy& ship) { OnArrived(ship); };

    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            GameObject* water = GameObject::Create("Water", r);
            water->transform.SetPosition(field->CellCenter({x, y}));
            SpriteRenderer* sr = SpriteFactory::AddArt(*water, "water", Shape::Square, kWaterFallback, 0);
            // The flips depend only on the cell, so the water looks the same after each rebuild.
            // Cell (1, 2) has the sum 3, so no flip in x, and 5 + 22 = 27 divides by 3, so it
            // flips in y.
            sr->flipX = (x + y) % 2 == 0;
            sr->flipY = (5 * x + 11 * y) % 3 == 0;
        }
    }

    for (int g = 0; g < static_cast<int>(Harbor::Outside.size()); ++g) {
        bool chosen = false;
        if (mode == Mode::Attack) {
            // A gateFor of -1 equals no gate index, so a unit type sent through all gates lights
            // no lane.
            for (int gf : gateFor) chosen = chosen || gf == g;
        }
        GameObject* gate = GameObject::Create("Gate", r);
        gate->transform.SetPosition(field->CellCenter(Harbor::Outside[static_cast<std::size_t>(g)]));
        SpriteFactory::AddArt(*gate, "lane", Shape::Square, chosen ? kLaneChosen : kLane, 1);
    }

    WorldMap::BuildCityVisual(*t, *field, Harbor::CityBlock, *r, HarborTeam, ClanColor(*t), t->isPlayer);
    field->SetBlock(Harbor::CityBlock, true);

    // Worked out once and kept, since DrawRoutes and DrawDeploy read the same list. It has to be
    // filled before DrawRoutes runs below.
    usable_ = UsablePieces(*t);
    for (int k : usable_) {
        const HarborPiece& p = t->harbor[static_cast<std::size_t>(k)];
        const TowerDef def = Defs::Tower(static_cast<TowerType>(p.type));
        const Cell cell{p.x, p.y};
        GameObject* object = GameObject::Create(std::string(def.name), r);
        object->transform.SetPosition(field->CellCenter(cell));
        Tower* tower = object->AddComponent<Tower>();
        tower->Init(def, field.get(), cell, HarborTeam, t->isPlayer);
        // Walls keep the level that Init gave them, and stored levels are clamped again because
        // UsablePieces corrected only its own copy.
        if (!def.isWall) tower->SetLevel(std::clamp(p.level, 1, Tower::MaxLevel));
        field->Towers.emplace_back(tower);
        field->Blocked.Set(cell, true);
        if (def.isWall) field->Reef.Set(cell, true);
        // k is an index into the harbour list, the same numbering as selPiece, and not a position
        // in usable_. The ring is a child of the piece, so it is destroyed with it.
        if (mode == Mode::Edit && k == selPiece) {
            GameObject* ring = GameObject::Create("Selected", object);
            ring->transform.SetLocalScale({1.1f, 1.1f, 1.0f});
            SpriteFactory::AddArt(*ring, "fx_ring", Shape::Circle, kRing, 8, kRing);
        }
    }
    field->RefreshSupport();
    // Support and the route come last, when the city block and all the pieces are already marked
    // on the field.
    route = field->AddRoute(Harbor::CityBlock, field->CellCenter(Middle));
    // A level 2 Fortress starts with twice HqHpPerLevel, and the header's bar starts full.
    hqHp = hqMax = static_cast<float>(HqLevel(*t)) * HqHpPerLevel;

    if (mode == Mode::Edit || (mode == Mode::Attack && phase == Phase::Deploy)) DrawRoutes();
    // Fitted now, not at the next update, so a rebuild never shows a frame off the board.
    if (visible) FitCamera();
}

// Merges the paths from all the gates into one set of dots. Each list keeps its cells in order
// while the matching set stops a cell shared by several paths from getting two dots.
void CityBattle::DrawRoutes() {
    const CityData* t = Target();
    if (!t) return;
    std::vector<HarborPiece> layout;
    // No range check is needed here, because BuildScene has just filled usable_ from this same
    // harbour.
    for (int i : usable_) layout.push_back(t->harbor[static_cast<std::size_t>(i)]);
    const Grid<int> d = Harbor::Distances(layout, false);
    const Grid<int> dd = Harbor::Distances(layout, true);
    auto key = [](Cell c) { return std::pair{c.x, c.y}; };
    std::vector<Cell> surface, dive;
    std::set<std::pair<int, int>> inS, inD;
    for (const Cell gate : Harbor::Gates) {
        for (const Cell c : Harbor::Path(d, gate)) {
            if (inS.insert(key(c)).second) surface.push_back(c);
        }
        for (const Cell c : Harbor::Path(dd, gate)) {
            if (inD.insert(key(c)).second) dive.push_back(c);
        }
    }
    for (const Cell c : surface) Dot(c, kSurfaceDot);
    for (const Cell c : dive) {
        // Where both ways use a cell, the surface dot wins. Diving dots therefore mark only the
        // cells where that way differs.
        if (!inS.count(key(c))) Dot(c, kDiveDot);
    }
}

// The dot hangs under root, so the next BuildScene clears it along with the rest of the scene.
void CityBattle::Dot(Cell cell, Color color, Vec3 offset) {
    GameObject* r = root.Get();
    if (!r || !field) return;
    GameObject* dot = GameObject::Create("RouteDot", r);
    dot->transform.SetPosition(field->CellCenter(cell) + offset);
    dot->transform.SetLocalScale({0.18f, 0.18f, 1.0f});
    SpriteFactory::AddRenderer(*dot, Shape::Circle, color, 4);
}

// Picks a zoom that fits the board between the top and bottom panels, then moves the camera so the
// board sits in the middle of that free strip.
void CityBattle::FitCamera() {
    Camera* c = cam.Get();
    if (!c) return;
    const float bar = Ui::Bar();
    float h = static_cast<float>(Screen::Height());
    if (h < 2.0f) h = 1.0f;
    const float w = static_cast<float>(Screen::Width());
    const float top = mode == Mode::Edit ? 0.85f * bar : 0.9f * bar;
    // These heights follow the panels that the GUI draws in each phase, so a panel that grows
    // needs its number raised here too.
    const float bottom = mode == Mode::Edit ? 1.6f * bar : (phase == Phase::Deploy ? 4.05f * bar : 0.7f * bar);
    float f = (h - top - bottom) / h;
    // Keeps the zoom within bounds when the panels would take up more than 70 percent of the
    // height.
    if (f < 0.3f) f = 0.3f;
    // The larger of the two sizes wins, so both height and width fit. With 900 pixels of height, a
    // bar of 45 and the Deploy phase, f is about 0.75 and the first term about 7.5. At 16:9 the
    // second is only about 4.9, so height decides.
    const float s = std::max(5.65f / f, 8.7f / (w / h));
    c->orthographicSize = s;
    // With unequal panels the free strip is off centre. In the same example top minus bottom is
    // about -142 pixels, which lowers the camera by about 1.2 units and so lifts the board above
    // the deploy panel.
    c->transform.SetPosition({Origin.x + 7.5f, Origin.y + 4.5f + (top - bottom) * s / h, Origin.z - 10.0f});
}

}  // namespace qv
