// Harbour rules: geometry, caps, distance maps and the way check, the
// player's editing, and the seeded layouts of computer cities and forts.
#include "battle/harbor.h"

#include <algorithm>
#include <cstdint>

#include "battle/defs.h"
#include "platform/format.h"
#include "platform/numbers.h"
#include "world/counter.h"
#include "world/regions.h"
#include "world/seeded_random.h"
#include "world/world_data.h"

namespace qv {

namespace {

constexpr int kCells = Harbor::W * Harbor::H;
constexpr int kReef = static_cast<int>(TowerType::Reef);
// Bounds the reef loop, since a crowded or nearly sealed board may never reach its target.
constexpr int kReefAttempts = 300;
// Each step of a path goes to a strictly smaller distance, so no path can be longer than the
// number of cells.
constexpr int kPathSteps = kCells;

// Same cell order as Grid: x-major.
constexpr int Index(Cell c) { return c.x * Harbor::H + c.y; }

using Flags = std::array<bool, kCells>;

// The searches run on the harbour with a border of walls around it, so a
// step never needs a bounds check. Padded index, x-major.
constexpr int kPadH = Harbor::H + 2;
constexpr int kPadCells = (Harbor::W + 2) * kPadH;
// The border's corner {-1, -1} maps to 0, {0, 0} to 12 and {14, 8} to 174, all within the 187
// padded cells.
constexpr int Pad(Cell c) { return (c.x + 1) * kPadH + (c.y + 1); }
// Right, Up, Down, Left.
constexpr std::array<int, 4> kPadSteps{kPadH, 1, -1, -kPadH};

using PadWalls = std::array<bool, kPadCells>;
using PadDist = std::array<int16_t, kPadCells>;

// Both loops run one cell past each edge to cover the border. The Fortress cells are walls too, so
// no route leads through them.
constexpr PadWalls BorderAndFortress() {
    PadWalls wall{};
    for (int x = -1; x <= Harbor::W; ++x) {
        for (int y = -1; y <= Harbor::H; ++y) {
            const Cell c{x, y};
            if (!Harbor::InBounds(c) || Harbor::CityBlock.Contains(c)) wall[Pad(c)] = true;
        }
    }
    return wall;
}
constexpr PadWalls kBaseWalls = BorderAndFortress();

// Starts from a copy of the fixed walls and adds the pieces. Pieces off the board are skipped
// because their padded index could fall outside the array. A reef is left open when diving,
// whether it is stored or the extra piece.
PadWalls Walls(const std::vector<HarborPiece>& pieces, bool diving, std::optional<Cell> extra, bool extraIsReef) {
    PadWalls wall = kBaseWalls;
    for (const HarborPiece& p : pieces) {
        const Cell c{p.x, p.y};
        if (Harbor::InBounds(c) && !(diving && p.type == kReef)) wall[Pad(c)] = true;
    }
    if (extra && Harbor::InBounds(*extra) && !(extraIsReef && diving)) wall[Pad(*extra)] = true;
    return wall;
}

constexpr std::array<bool, kPadCells> GateFlags() {
    std::array<bool, kPadCells> gate{};
    for (Cell g : Harbor::Gates) gate[Pad(g)] = true;
    return gate;
}
constexpr std::array<bool, kPadCells> kIsGate = GateFlags();

// Breadth-first steps from the Fortress's open neighbours (Fortress cells by
// rows from y = 3 up, x increasing, each tried Right, Up, Down, Left). With
// stopAtGates the walk ends once every gate has its value: that is all the
// way check needs, and those values are final when first set.
// Returns the number of gates reached.
int Search(const PadWalls& wall, PadDist& dist, bool stopAtGates) {
    // -1 means not reached and also serves as the visited mark.
    dist.fill(-1);
    // A cell gets its distance as it is queued and so enters only once; one slot per padded cell
    // is enough, and the array needs no initial values.
    std::array<int16_t, kPadCells> queue;
    int head = 0;
    int tail = 0;
    int gates = 0;
    const auto reach = [&](int n, int value) {
        dist[n] = static_cast<int16_t>(value);
        queue[tail++] = static_cast<int16_t>(n);
        if (kIsGate[n]) ++gates;
    };
    // Every start cell is queued at distance 0 before the walk begins, which makes each later
    // value the distance to the nearest side of the Fortress.
    for (int y = Harbor::CityBlock.y; y < Harbor::CityBlock.y + Harbor::CityBlock.height; ++y) {
        for (int x = Harbor::CityBlock.x; x < Harbor::CityBlock.x + Harbor::CityBlock.width; ++x) {
            const int c = Pad({x, y});
            for (int step : kPadSteps) {
                const int n = c + step;
                if (!wall[n] && dist[n] < 0) reach(n, 0);
            }
        }
    }
    while (head < tail) {
        // Stopping here leaves farther cells at -1, so after an early stop only the gate count can
        // be relied on, not the whole map.
        if (stopAtGates && gates == static_cast<int>(Harbor::Gates.size())) break;
        const int c = queue[head++];
        const int next = dist[c] + 1;
        for (int step : kPadSteps) {
            const int n = c + step;
            if (!wall[n] && dist[n] < 0) reach(n, next);
        }
    }
    return gates;
}

int Clamp13(int hq) { return std::clamp(hq, 1, 3); }

// In 32-bit arithmetic that wraps, so that no stored id can overflow it.
int LayoutSeed(const CityData& c, bool pirate) {
    const uint32_t id = static_cast<uint32_t>(c.id);
    const uint32_t hq = static_cast<uint32_t>(c.hq);
    // For example, id 2 at level 3 as a pirate gives 15838 + 314187 + 31 = 330056.
    return static_cast<int32_t>(id * 7919u + hq * 104729u + (pirate ? 31u : 0u));
}

TowerDef DefOf(const HarborPiece& p) { return Defs::Tower(static_cast<TowerType>(p.type)); }

bool Taken(const std::vector<HarborPiece>& pieces, Cell c) { return Harbor::IndexAt(pieces, c) >= 0; }

}  // namespace

// Levels 1, 2 and 3 allow 10, 16 and 22 reefs; a level outside that range counts as the nearest
// end.
int Harbor::ReefCap(int hq) { return Clamp13(hq) * 6 + 4; }
int Harbor::TowerCap(int hq) { return Clamp13(hq) + 1; }
int Harbor::ReefCost() { return WorldData::BuildCost(Defs::Tower(TowerType::Reef)); }

bool Harbor::Reserved(Cell c) {
    if (CityBlock.Contains(c)) return true;
    return std::find(Gates.begin(), Gates.end(), c) != Gates.end() ||
           std::find(Approaches.begin(), Approaches.end(), c) != Approaches.end();
}

int Harbor::Reefs(const std::vector<HarborPiece>& pieces) {
    return static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [](const HarborPiece& p) { return p.type == kReef; }));
}

// Whatever is not a reef counts as a tower.
int Harbor::Towers(const std::vector<HarborPiece>& pieces) { return static_cast<int>(pieces.size()) - Reefs(pieces); }

int Harbor::IndexAt(const std::vector<HarborPiece>& pieces, Cell c) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].x == c.x && pieces[i].y == c.y) return static_cast<int>(i);
    }
    return -1;
}

// Walks the whole board, because callers read any cell of the result. Walls and cut-off cells both
// read -1.
Grid<int> Harbor::Distances(const std::vector<HarborPiece>& pieces, bool diving, std::optional<Cell> extra,
                            bool extraIsReef) {
    PadDist dist;
    Search(Walls(pieces, diving, extra, extraIsReef), dist, false);
    Grid<int> grid(W, H, -1);
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) grid[{x, y}] = dist[Pad({x, y})];
    }
    return grid;
}

// Does not test whether the cell is free or on the board; an off-board cell adds no wall, so the
// layout is then judged as it stands. Search refills the distance buffer, which lets both searches
// share it.
bool Harbor::LeavesAWay(const std::vector<HarborPiece>& pieces, Cell c, bool isReef) {
    const int all = static_cast<int>(Gates.size());
    PadDist dist;
    if (Search(Walls(pieces, false, c, isReef), dist, true) < all) return false;
    return Search(Walls(pieces, true, c, isReef), dist, true) == all;
}

bool Harbor::KeepsAWay(const std::vector<HarborPiece>& pieces) {
    const int all = static_cast<int>(Gates.size());
    PadDist dist;
    if (Search(Walls(pieces, false, std::nullopt, false), dist, true) < all) return false;
    return Search(Walls(pieces, true, std::nullopt, false), dist, true) == all;
}

// Walks downhill to the smallest neighbour; on a tie the earlier direction in Dirs wins, since
// only a strictly smaller value replaces the best. An unreachable or off-grid start gives an empty
// path. In an empty harbour the left gate has distance 5, so its path holds 6 cells.
std::vector<Cell> Harbor::Path(const Grid<int>& dist, Cell from) {
    std::vector<Cell> path;
    if (dist.Get(from, -1) < 0) return path;
    path.push_back(from);
    Cell at = from;
    for (int step = 0; step < kPathSteps; ++step) {
        const int here = dist.Get(at, -1);
        if (here < 1) break;
        int best = here;
        std::optional<Cell> next;
        for (Cell d : Dirs) {
            const Cell n{at.x + d.x, at.y + d.y};
            if (!InBounds(n)) continue;
            const int v = dist.Get(n, -1);
            if (v >= 0 && v < best) {
                best = v;
                next = n;
            }
        }
        if (!next) break;
        path.push_back(*next);
        at = *next;
    }
    return path;
}

// Every check comes before the first change, so a refusal leaves both gold and layout untouched.
// The way check runs last, as it needs searches of the board.
std::string Harbor::Build(CityData& me, Cell c, const TowerDef& def) {
    if (!InBounds(c) || Reserved(c)) return def.isWall ? "Keep the gates and the Fortress clear." : "Towers can't go there.";
    if (Taken(me.harbor, c)) return "Something is already built there.";
    if (def.isWall) {
        if (Reefs(me.harbor) >= ReefCap(me.hq)) {
            return fmt::Sub("Your harbor holds {0} reefs. Upgrade the Fortress for more.", {std::to_string(ReefCap(me.hq))});
        }
    } else if (Towers(me.harbor) >= TowerCap(me.hq)) {
        return fmt::Sub("Your harbor holds {0} towers. Upgrade the Fortress for more.", {std::to_string(TowerCap(me.hq))});
    }
    const int price = def.isWall ? ReefCost() : WorldData::BuildCost(def);
    // With no world loaded this refuses as well, which keeps the gold lines below from using a
    // null pointer.
    if (!WorldData::S || WorldData::S->gold < price) {
        return fmt::Sub("A {0} costs {1} gold.", {def.name, std::to_string(price)});
    }
    if (!LeavesAWay(me.harbor, c, def.isWall)) return "That would seal the harbor. Ships must always have a way through.";
    WorldData::S->gold -= price;
    me.harbor.push_back({c.x, c.y, static_cast<int>(def.type), 1});
    WorldData::Save();
    return "";
}

int Harbor::SellValue(const HarborPiece& piece) {
    // Rounds down: a reef costing 25 would return 17.
    if (piece.type == kReef) return num::FloorToInt(0.7f * static_cast<float>(ReefCost()));
    return WorldData::SlotSellValue(DefOf(piece), piece.level);
}

int Harbor::UpgradeCost(const HarborPiece& piece) { return WorldData::SlotUpgradeCost(DefOf(piece), piece.level); }

// The sale value is read before the erase. Later pieces then move down by one, so an index the
// caller kept from before may name another piece.
void Harbor::Remove(CityData& me, int index) {
    if (index < 0 || index >= static_cast<int>(me.harbor.size()) || !WorldData::S) return;
    WorldData::S->gold = counter::Add(WorldData::S->gold, SellValue(me.harbor[index]));
    me.harbor.erase(me.harbor.begin() + index);
    WorldData::Save();
}

std::string Harbor::Upgrade(CityData& me, int index) {
    if (index < 0 || index >= static_cast<int>(me.harbor.size()) || !WorldData::S) return "There is no tower there.";
    HarborPiece& piece = me.harbor[index];
    if (piece.type == kReef) return "Reefs can't be upgraded.";
    if (piece.level >= 3) return "Already at the top level.";
    // The price depends on the current level, so it is taken before the level rises.
    const int price = UpgradeCost(piece);
    if (WorldData::S->gold < price) return fmt::Sub("Upgrading costs {0} gold.", {std::to_string(price)});
    WorldData::S->gold -= price;
    piece.level += 1;
    WorldData::Save();
    return "";
}

void Harbor::AddMissing(WorldSave& s) {
    for (CityData& c : s.cities) {
        // Mending must come first: Ensure fills an empty computer layout, so one that lost every
        // piece here gets a new one.
        MendStored(c);
        Ensure(c, false);
    }
    for (NpcData& n : s.npcs) {
        if (!n.fort) continue;
        MendStored(*n.fort);
        Ensure(*n.fort, true);
    }
}

void Harbor::Prepare(CityData& c) { Ensure(c, c.clan == -2); }

// A computer layout is made anew when it is empty or was made for another Fortress level. The
// player's pieces are never replaced; only the recorded level follows.
void Harbor::Ensure(CityData& c, bool pirate) {
    if (!c.isPlayer && (c.harborHq != c.hq || c.harbor.empty())) c.harbor = Generate(c, pirate);
    c.harborHq = c.hq;
}

// The same id, level, region and pirate flag give the same layout. The order of the random draws
// is part of the result: adding, removing or moving one changes the choices after it.
std::vector<HarborPiece> Harbor::Generate(const CityData& c, bool pirate) {
    SeededRandom rng(LayoutSeed(c, pirate));
    const int region = Regions::Of(c);

    const float draw = static_cast<float>(rng.Unit());
    // For a level 2 city in region 1 with a draw of 0.5, fill is 0.4 + 0.12 + 0.1 = 0.62, and 0.62
    // of 16 rounds to 10 reefs.
    const float fill = std::clamp((pirate ? 0.2f : 0.0f) + (0.4f + 0.12f * static_cast<float>(region)) + 0.2f * draw, 0.0f, 1.0f);
    const int reefTarget = num::RoundToInt(fill * static_cast<float>(ReefCap(c.hq)));
    // TowerCap is not applied here: a level 3 fort in region 2 aims for 3 + 2 + 1 = 6 towers.
    const int towerCount = Clamp13(c.hq) + (pirate ? 2 : 1) + (region > 1 ? 1 : 0);
    const int towerLevel = std::clamp((c.hq > 2 ? 1 : 0) + (pirate ? 2 : 1) + region / 2, 1, 3);

    std::vector<HarborPiece> layout;
    int reefs = 0;
    for (int attempt = 0; attempt < kReefAttempts && reefs < reefTarget; ++attempt) {
        // Braces fix the evaluation order, so x is drawn before y; a call with parentheses would
        // not promise that.
        Cell at{rng.Below(W), rng.Below(H)};
        const Cell step = rng.Below(2) == 0 ? Cell{1, 0} : Cell{0, 1};
        const int run = rng.Below(3) + 2;
        for (int i = 0; i < run; ++i) {
            // The first blocked cell ends the run, so it may lay fewer reefs than drawn. The way
            // check stands last because it is the costly one.
            if (reefs >= reefTarget || !InBounds(at) || Reserved(at) || Taken(layout, at) || !LeavesAWay(layout, at, true)) break;
            layout.push_back({at.x, at.y, kReef, 1});
            ++reefs;
            at = at + step;
        }
    }

    // Cells on the ships' ways, surface and diving, from every gate.
    Flags onPath{};
    std::vector<Cell> pathCells;
    const Grid<int> surface = Distances(layout, false);
    const Grid<int> dive = Distances(layout, true);
    for (Cell gate : Gates) {
        for (const Grid<int>* map : {&surface, &dive}) {
            for (Cell p : Path(*map, gate)) {
                // The ways overlap, and a cell listed twice would count twice in the totals below.
                if (onPath[Index(p)]) continue;
                onPath[Index(p)] = true;
                pathCells.push_back(p);
            }
        }
    }

    // The path set stays as it is while towers are placed, so each cell's
    // count of path cells within reach is the same in every round.
    std::array<int, kCells> near{};
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            for (Cell p : pathCells) {
                const int dx = p.x - x;
                const int dy = p.y - y;
                // Squared reach: an offset of (1, 2) gives 5 and counts, while (2, 2) gives 8 and
                // does not.
                if (dx * dx + dy * dy <= 6) ++near[Index({x, y})];
            }
        }
    }

    for (int placed = 0; placed < towerCount; ++placed) {
        // Below any possible score, so a cell with no path in reach can still be chosen.
        double bestScore = -1.0;
        std::optional<Cell> best;
        for (int x = 0; x < W; ++x) {
            for (int y = 0; y < H; ++y) {
                const Cell cell{x, y};
                // Path cells stay free, so the ways that the counts are based on remain open.
                if (Reserved(cell) || Taken(layout, cell) || onPath[Index(cell)]) continue;
                // The noise is worth up to two path cells: a cell with 7 in reach can beat one
                // with 8, but not one with 10.
                const double score = near[Index(cell)] + 2.0 * rng.Unit();
                // The score is compared first, so the searches run only for a cell that would take
                // the lead.
                if (score > bestScore && LeavesAWay(layout, cell, false)) {
                    bestScore = score;
                    best = cell;
                }
            }
        }
        if (!best) break;
        // Draws 0 to 2 keep the Cannon, and so does 9 for a city in region 0.
        const int t = rng.Below(10);
        TowerType type = TowerType::Cannon;
        if (t >= 3 && t <= 5) type = TowerType::Harpoon;
        else if (t >= 6 && t <= 8) type = TowerType::Bell;
        else if (t == 9 && (region > 0 || pirate)) type = TowerType::Mortar;
        layout.push_back({best->x, best->y, static_cast<int>(type), towerLevel});
    }
    return layout;
}

}  // namespace qv
