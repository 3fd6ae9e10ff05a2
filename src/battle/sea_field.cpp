/*
 * Keeps the board's grids, routes, ship lists and tower support, and answers ships and towers from
 * them. AddRoute finds the open cells around a target and floods outward from them twice, once for
 * surface ships and once for divers; NextStep then moves a ship to the neighbour with the fewest
 * steps left. Those maps are snapshots, so a change to Blocked or Reef reaches only routes added
 * afterwards. RefreshSupport likewise fills the caches behind TowerBoost and SpeedFactorFor. Ships
 * sit in one full list and one per target team, which AddEnemy, Remove and ClearEnemies change
 * together.
 */
#include "battle/sea_field.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "battle/enemy.h"
#include "battle/fx.h"
#include "battle/tower.h"
#include "platform/game_object.h"

namespace qv {

// A negative size becomes 0, which leaves a board where InBounds rejects every cell.
SeaField::SeaField(int width, int height, Vec3 origin)
    : width_(std::max(0, width)), height_(std::max(0, height)), origin_(origin) {
    Blocked.Reset(width_, height_, false);
    Reef.Reset(width_, height_, false);
}

Vec3 SeaField::CellCenter(Cell c) const {
    return {origin_.x + (static_cast<float>(c.x) + 0.5f), origin_.y + (static_cast<float>(c.y) + 0.5f), origin_.z};
}

Cell SeaField::CellAt(Vec3 point) const {
    // Floor, not a plain cast: a point 0.3 left of the origin belongs to column -1, while a cast
    // would cut it to 0. The result may lie off the board.
    return {static_cast<int>(std::floor(point.x - origin_.x)), static_cast<int>(std::floor(point.y - origin_.y))};
}

bool SeaField::Passable(Cell c, bool diving) const {
    if (!InBounds(c)) return false;
    // Reef counts only where Blocked is set too; an unblocked cell is open to every ship.
    return !Blocked[c] || (diving && Reef[c]);
}

void SeaField::SetBlock(CellRect rect, bool blocked) {
    // Only the part on the board is walked, whatever the rectangle's size.
    const long long x0 = std::max<long long>(rect.x, 0);
    const long long y0 = std::max<long long>(rect.y, 0);
    // Widened before the addition, so a huge width cannot overflow int. With x = -2 and width 5 on
    // a board 15 wide, columns 0 to 2 are written.
    const long long x1 = std::min<long long>(static_cast<long long>(rect.x) + rect.width, width_);
    const long long y1 = std::min<long long>(static_cast<long long>(rect.y) + rect.height, height_);
    for (long long x = x0; x < x1; ++x)
        for (long long y = y0; y < y1; ++y) Blocked[{static_cast<int>(x), static_cast<int>(y)}] = blocked;
}

// Walks the block row by row from the bottom and collects passable edge neighbours outside it.
// Diagonal corners do not count: a 2 x 2 block in open water gives 8 cells. The order matters,
// because StartCellNear keeps the earliest of equally near cells.
std::vector<Cell> SeaField::OpenCellsAround(CellRect block, bool diving) const {
    std::vector<Cell> open;
    if (block.width <= 0 || block.height <= 0) return open;
    // Block cells more than one step off the board have no neighbour on it.
    const long long y0 = std::max<long long>(block.y, -1);
    const long long y1 = std::min<long long>(static_cast<long long>(block.y) + block.height, height_ + 1);
    const long long x0 = std::max<long long>(block.x, -1);
    const long long x1 = std::min<long long>(static_cast<long long>(block.x) + block.width, width_ + 1);
    for (long long y = y0; y < y1; ++y) {
        for (long long x = x0; x < x1; ++x) {
            const Cell c{static_cast<int>(x), static_cast<int>(y)};
            for (Cell d : Directions) {
                const Cell n = c + d;
                if (block.Contains(n) || !Passable(n, diving)) continue;
                if (std::find(open.begin(), open.end(), n) == open.end()) open.push_back(n);
            }
        }
    }
    return open;
}

void SeaField::Distances(Grid<int>& dist, const std::vector<Cell>& goals, bool diving) const {
    dist.Reset(width_, height_, -1);
    const std::size_t w = static_cast<std::size_t>(width_);
    const std::size_t h = static_cast<std::size_t>(height_);
    if (w == 0 || h == 0) return;
    // A column of the padded scratch: the board's column with a closed cell below and above.
    const std::size_t column = h + 2;
    // On a 15 x 10 board a column takes 12 entries and the scratch 17 * 12 = 204; cell (2, 3) lies
    // at 3 * 12 + 4 = 40.
    const std::size_t padded = (w + 2) * column;
    // Everything starts closed and unreached, which also wipes the previous call's values. Only
    // board cells are opened below, so the border stays closed.
    open_.assign(padded, 0);
    steps_.assign(padded, -1);
    queue_.resize(w * h);
    const std::uint8_t* blocked = Blocked.Data();
    const std::uint8_t* reef = Reef.Data();
    for (std::size_t x = 0; x < w; ++x) {
        std::uint8_t* open = &open_[(x + 1) * column + 1];
        const std::size_t from = x * h;
        for (std::size_t y = 0; y < h; ++y) open[y] = !blocked[from + y] || (diving && reef[from + y]);
    }
    // A cell is closed again once it has its value: every cell joins the queue at most once.
    std::size_t tail = 0;
    for (Cell g : goals) {
        if (!InBounds(g)) continue;
        const std::size_t i = (static_cast<std::size_t>(g.x) + 1) * column + static_cast<std::size_t>(g.y) + 1;
        // Skips a blocked goal, and a goal listed twice, which the first mention has already
        // closed.
        if (!open_[i]) continue;
        open_[i] = 0;
        steps_[i] = 0;
        queue_[tail++] = static_cast<std::uint32_t>(i);
    }
    std::uint8_t* open = open_.data();
    int* steps = steps_.data();
    std::uint32_t* queue = queue_.data();
    // Right, Up, Down, Left.
    const std::ptrdiff_t offsets[4] = {static_cast<std::ptrdiff_t>(column), 1, -1, -static_cast<std::ptrdiff_t>(column)};
    // The loop appends to the queue it reads. Cells leave it in order of rising steps, so the
    // first visit to a cell already gives its shortest distance.
    for (std::size_t head = 0; head < tail; ++head) {
        const std::size_t i = queue[head];
        const int next = steps[i] + 1;
        for (std::ptrdiff_t off : offsets) {
            // Cannot run outside the scratch: queued cells are board cells, and each of their
            // neighbours is at worst a border cell.
            const std::size_t j = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(i) + off);
            if (!open[j]) continue;
            open[j] = 0;
            steps[j] = next;
            queue[tail++] = static_cast<std::uint32_t>(j);
        }
    }
    int* d = dist.Data();
    // Copies h values per column and leaves the border behind. Cells the search never reached
    // still hold -1.
    for (std::size_t x = 0; x < w; ++x) std::copy_n(&steps_[(x + 1) * column + 1], h, d + x * h);
}

int SeaField::AddRoute(CellRect targetBlock, Vec3 targetPoint) {
    Route r;
    r.goals = OpenCellsAround(targetBlock, false);
    r.diveGoals = OpenCellsAround(targetBlock, true);
    Distances(r.dist, r.goals, false);
    Distances(r.diveDist, r.diveGoals, true);
    r.target = targetPoint;
    for (std::size_t i = 0; i < routes_.size(); ++i) {
        if (routes_[i].live) continue;
        routes_[i] = std::move(r);
        return static_cast<int>(i);
    }
    // Growing the list may move the routes, so a pointer from RouteAt must not be kept across this
    // call; ships hold the index instead.
    routes_.push_back(std::move(r));
    return static_cast<int>(routes_.size()) - 1;
}

void SeaField::ReleaseRoute(int route) {
    if (route < 0 || route >= static_cast<int>(routes_.size())) return;
    Route& r = routes_[static_cast<std::size_t>(route)];
    // Overwriting drops the maps and goal lists, but a fresh Route is live, so the flag has to be
    // cleared afterwards. Dead routes are trimmed only from the end, since other indices must not
    // shift: of routes 0 to 2, releasing 1 keeps all three slots, and releasing 2 then leaves one.
    r = Route();
    r.live = false;
    while (!routes_.empty() && !routes_.back().live) routes_.pop_back();
}

// Indices start again from 0, so a ship that keeps an old index would follow whichever route takes
// it next.
void SeaField::ClearRoutes() { routes_.clear(); }

const SeaField::Route* SeaField::RouteAt(int route) const {
    if (route < 0 || route >= static_cast<int>(routes_.size())) return nullptr;
    const Route& r = routes_[static_cast<std::size_t>(route)];
    return r.live ? &r : nullptr;
}

// Reads the surface map, so -1 can also mean a cell that only divers can reach the target from.
int SeaField::DistanceOnRoute(int route, Cell c) const {
    const Route* r = RouteAt(route);
    if (r == nullptr || !InBounds(c)) return -1;
    return r->dist[c];
}

// Uses surface cells and surface distances, which suits divers as well, since they can sail every
// surface path. Empty when no cell beside home reaches the target.
std::optional<Cell> SeaField::StartCellNear(CellRect home, int route) const {
    std::optional<Cell> best;
    int bestDistance = INT_MAX;
    for (Cell c : OpenCellsAround(home, false)) {
        const int d = DistanceOnRoute(route, c);
        if (d >= 0 && d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

void SeaField::SetUnitsRoot(GameObject* root) { unitsRoot_ = root; }

GameObject* SeaField::UnitsRoot() const { return unitsRoot_.Get(); }

void SeaField::AddEnemy(Enemy* ship) {
    if (!ship) return;
    // Readers skip destroyed entries, but a board whose owner destroys ships
    // without reporting them must not walk an ever longer list.
    if (enemies_.size() >= pruneAt_) {
        const auto gone = [](const Handle<Enemy>& h) { return h.IsNone(); };
        std::erase_if(enemies_, gone);
        for (auto& [team, ships] : byTeam_) std::erase_if(ships, gone);
        // With 100 ships left the next sweep waits for 200 entries, with 20 left for 64, so the
        // cost of sweeping stays small per added ship.
        pruneAt_ = std::max<std::size_t>(64, enemies_.size() * 2);
    }
    enemies_.emplace_back(ship);
    // Filed under the team the ship has now. Remove looks under the team it has then, so
    // TargetTeam must not change while the ship is listed.
    byTeam_[ship->TargetTeam].emplace_back(ship);
}

const Grid<int>* SeaField::MapOf(const Enemy& ship) const {
    const Route* r = RouteAt(ship.Route);
    if (r == nullptr) return nullptr;
    return ship.Def.divesUnderReefs ? &r->diveDist : &r->dist;
}

// The distance of the current cell is not weighed, so even on a goal cell this can name a
// neighbour; IsGoalCell tells whether a ship has arrived. Without a route or a reachable neighbour
// the ship's own cell comes back.
Cell SeaField::NextStep(const Enemy& ship, Cell from, Cell heading) const {
    const Grid<int>* map = MapOf(ship);
    if (map == nullptr) return from;
    Cell best = from;
    int bestDistance = INT_MAX;
    // Heading first, then the direction order; only a strictly nearer cell replaces the best.
    auto consider = [&](Cell n) {
        const int v = map->Get(n, -1);
        if (v != -1 && v < bestDistance) {
            best = n;
            bestDistance = v;
        }
    };
    // Trying the heading first keeps a ship on course when cells tie: with Right and Up both 4
    // steps away, a ship heading Up goes on Up. A zero heading is left out because it would offer
    // the current cell itself.
    if (heading != Cell{0, 0}) consider(from + heading);
    for (Cell d : Directions) consider(from + d);
    return best;
}

float SeaField::TilesToGoal(const Enemy& ship, Cell c) const {
    const Grid<int>* map = MapOf(ship);
    if (map == nullptr) return 0.0f;
    const int v = map->Get(c, -1);
    // Unreachable cells give 0 just as goal cells do, so 0 alone does not prove arrival.
    return v < 0 ? 0.0f : static_cast<float>(v);
}

bool SeaField::IsGoalCell(const Enemy& ship, Cell c) const {
    const Route* r = RouteAt(ship.Route);
    if (r == nullptr) return false;
    const std::vector<Cell>& goals = ship.Def.divesUnderReefs ? r->diveGoals : r->goals;
    return std::find(goals.begin(), goals.end(), c) != goals.end();
}

Vec3 SeaField::GoalPosition(const Enemy& ship) const {
    const Route* r = RouteAt(ship.Route);
    return r ? r->target : ship.WorldPosition();
}

bool SeaField::IsReef(Cell c) const { return Reef.Get(c, false); }

float SeaField::SpeedFactorFor(const Enemy& ship) const {
    float factor = 1.0f;
    const Vec3 at = ship.WorldPosition();
    for (const Slowing& s : whirlpools_) {
        const Tower* t = s.tower.Get();
        if (!t || t->Team != ship.TargetTeam) continue;
        const Vec3 d = s.position - at;
        const float range = t->Range();
        if (d.x * d.x + d.y * d.y + d.z * d.z > range * range) continue;
        // Slowing does not add up: towers slowing by 0.3 and 0.5 give a factor of 0.5, not 0.35.
        // Tower::Slow stops at 0.65, so the factor stays at about 0.35 or more.
        factor = std::min(factor, 1.0f - t->Slow());
    }
    return factor;
}

bool SeaField::CanTarget(const Tower& tower, const Enemy& ship) const { return tower.Team == ship.TargetTeam; }

float SeaField::TowerBoost(const Tower& tower) const {
    const auto it = boosts_.find(tower.Id());
    return it == boosts_.end() ? 1.0f : it->second;
}

void SeaField::RefreshSupport() {
    // Must come first, because the loops below use the handles without checking them.
    std::erase_if(Towers, [](const Handle<Tower>& h) { return h.IsNone(); });
    boosts_.clear();
    whirlpools_.clear();
    for (const Handle<Tower>& h : Towers)
        if (h->Def.slow > 0.0f) whirlpools_.push_back({h, h->transform.Position()});
    for (const Handle<Tower>& lh : Towers) {
        const Tower& lighthouse = *lh;
        if (lighthouse.Def.type != TowerType::Lighthouse) continue;
        const Vec3 at = lighthouse.transform.Position();
        const float range = lighthouse.Range();
        // Frozen until the next refresh, so a lighthouse that gains a level needs one before its
        // neighbours profit. A Boost of 0.25 gives 1.25.
        const float factor = 1.0f + lighthouse.Boost();
        for (const Handle<Tower>& th : Towers) {
            const Tower& t = *th;
            if (&t == &lighthouse || t.Team != lighthouse.Team || !t.Def.Shoots()) continue;
            const Vec3 d = t.transform.Position() - at;
            if (d.x * d.x + d.y * d.y + d.z * d.z > range * range) continue;
            // Lighthouses do not add up: the largest factor wins.
            auto [it, added] = boosts_.try_emplace(t.Id(), factor);
            if (!added && it->second < factor) it->second = factor;
        }
    }
}

void SeaField::HealAround(Tower& spring, float share) {
    const Vec3 at = spring.transform.Position();
    const float range = spring.Range();
    bool healed = false;
    for (const Handle<Enemy>& h : enemies_) {
        Enemy* ship = h.Get();
        // Heals ships sent out by the spring's own team, the opposite side from those its towers
        // shoot at.
        if (!ship || !ship->Alive() || ship->AttackerTeam != spring.Team) continue;
        const Vec3 d = ship->WorldPosition() - at;
        if (d.x * d.x + d.y * d.y + d.z * d.z > range * range) continue;
        ship->HealShare(share);
        healed = true;
    }
    if (healed)
        Fx::Spawn(at, "fx_ring", Shape::Circle, {0.45f, 0.95f, 0.55f, 0.8f}, 0.4f, 0.6f, {}, 3.0f, UnitsRoot(), 25);
    // Raised on every pulse, even when no ship was in range; only the ring depends on that.
    if (SpringPulse) SpringPulse(spring, share);
}

bool SeaField::Remove(const Enemy& ship) {
    const auto it = std::find_if(enemies_.begin(), enemies_.end(), [&](const Handle<Enemy>& h) { return h.Id() == ship.Id(); });
    if (it == enemies_.end()) return false;
    // Erasing shifts the later entries, so iterators into Enemies() or Targeting() taken earlier
    // must not be used afterwards.
    enemies_.erase(it);
    if (const auto team = byTeam_.find(ship.TargetTeam); team != byTeam_.end()) {
        std::vector<Handle<Enemy>>& ships = team->second;
        const auto at = std::find_if(ships.begin(), ships.end(), [&](const Handle<Enemy>& h) { return h.Id() == ship.Id(); });
        if (at != ships.end()) ships.erase(at);
    }
    return true;
}

const std::vector<Handle<Enemy>>& SeaField::Targeting(int team) const {
    // One shared empty list lets a team without ships get a valid reference without adding an
    // entry to the map.
    static const std::vector<Handle<Enemy>> none;
    const auto it = byTeam_.find(team);
    return it == byTeam_.end() ? none : it->second;
}

// A ship is reported once: only the call that takes it off the list raises the event.
void SeaField::EnemyKilled(Enemy& ship) {
    if (Remove(ship) && Killed) Killed(ship);
}

// Shares Remove with EnemyKilled, so a ship already reported sunk cannot arrive as well. The
// handler runs once the ship is off both lists.
void SeaField::EnemyEscaped(Enemy& ship) {
    if (Remove(ship) && Arrived) Arrived(ship);
}

}  // namespace qv
