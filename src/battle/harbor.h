#pragma once
// The harbour of a city or pirate fort: a 15 x 9 grid around the 3 x 3
// Fortress, entered through four sea gates, with reefs and towers on it.
// Harbor holds the rules: fixed geometry, caps by Fortress level, reserved
// cells, distance maps and the rule that ships always keep a way from every
// gate to the Fortress; the player's editing; and the seeded layouts of every
// other city and fort. Layouts live in CityData::harbor and are saved with
// the world. Cells have y growing upward (Up = +y).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/cell.h"
#include "battle/grid.h"
#include "battle/harbor_piece.h"
#include "battle/tower_def.h"

namespace qv {

struct CityData;
struct WorldSave;

class Harbor {
public:
    static constexpr int W = 15;
    static constexpr int H = 9;
    static constexpr CellRect CityBlock{6, 3, 3, 3};
    static constexpr std::array<Cell, 4> Gates{{{0, 4}, {14, 4}, {7, 0}, {7, 8}}};
    static constexpr std::array<Cell, 4> Outside{{{-1, 4}, {15, 4}, {7, -1}, {7, 9}}};
    static constexpr std::array<std::string_view, 4> GateNames{"Left", "Right", "Bottom", "Top"};
    // The inward direction of each gate: Right, Left, Up, Down.
    static constexpr std::array<Cell, 4> Inward{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    // Search order: Right, Up, Down, Left.
    static constexpr std::array<Cell, 4> Dirs{{{1, 0}, {0, 1}, {0, -1}, {-1, 0}}};
    // The cells just inside the gates, reserved with the gates and the Fortress.
    static constexpr std::array<Cell, 4> Approaches{{{1, 4}, {13, 4}, {7, 1}, {7, 7}}};

    // Caps and prices by Fortress level (clamped to 1..3).
    static int ReefCap(int hq);
    static int TowerCap(int hq);
    static int ReefCost();

    static constexpr bool InBounds(Cell c) { return c.x >= 0 && c.x < W && c.y >= 0 && c.y < H; }
    static bool Reserved(Cell c);
    static int Reefs(const std::vector<HarborPiece>& pieces);
    static int Towers(const std::vector<HarborPiece>& pieces);
    static int IndexAt(const std::vector<HarborPiece>& pieces, Cell c);

    // Steps to a cell next to the Fortress, -1 where it cannot be reached.
    // Reefs are open to divers; `extra` is a piece about to be added.
    static Grid<int> Distances(const std::vector<HarborPiece>& pieces, bool diving,
                               std::optional<Cell> extra = std::nullopt, bool extraIsReef = false);
    // With a piece added on the cell, every gate still reaches the Fortress
    // for surface ships and for divers.
    static bool LeavesAWay(const std::vector<HarborPiece>& pieces, Cell c, bool isReef);
    // Every gate reaches the Fortress for surface ships and for divers.
    static bool KeepsAWay(const std::vector<HarborPiece>& pieces);
    // A stored piece type that can stand in a harbour: the reef and the
    // towers a city builds (never the Fortress or a monster's bite).
    static bool CanStand(int type);
    // Cells from `from` down the distance map, ending next to the Fortress.
    static std::vector<Cell> Path(const Grid<int>& dist, Cell from);

    // The player's editing: the empty text on success (after saving), else the refusal.
    static std::string Build(CityData& me, Cell c, const TowerDef& def);
    static int SellValue(const HarborPiece& piece);
    static int UpgradeCost(const HarborPiece& piece);
    static void Remove(CityData& me, int index);
    static std::string Upgrade(CityData& me, int index);

    // At every world load: each stored layout mended (MendStored), then a
    // fitting layout for every city and every fort.
    static void AddMissing(WorldSave& s);
    // A stored layout as the load takes it (harbor_mend.cpp): pieces off the
    // board, on a reserved or already taken cell or of a type that cannot
    // stand there are dropped; levels are held to 1..3 (reefs 1); then, while
    // a gate is sealed, pieces go from the last stored backwards.
    static void MendStored(CityData& c);
    // Before a battle: the same check for one city (a pirate fort when clan is -2).
    static void Prepare(CityData& c);
    // The seeded layout of a computer city or fort: reefs first, then towers.
    static std::vector<HarborPiece> Generate(const CityData& c, bool pirate);

private:
    static void Ensure(CityData& c, bool pirate);
};

}  // namespace qv
