#pragma once
// The 16 x 9 grid of the Tides board as its searches see it: sea gates on the
// left edge, the harbour exit on the right edge, rocks, and what stands on each
// cell (a tower or a reef). GameManager keeps one and mirrors its towers into
// it; everything here is plain data and breadth-first searches, no scene.
// Cells are (x, y) with x 0..15 left to right and y 0..8 bottom to top.
#include <array>
#include <optional>
#include <vector>

#include "battle/cell.h"

namespace qv {

// What stands on a cell: nothing, a tower that blocks every ship, or a reef
// that blocks only ships that do not dive.
enum class TidePiece { None, Tower, Reef };

// Steps to the exit for every cell; -1 = unreachable. Off-board cells read -1.
struct TideMap {
    static constexpr int Cells = 16 * 9;
    std::array<int, Cells> steps{};

    int At(Cell c) const;
    void Set(Cell c, int value);
};

// A ship's cell as the path check needs it.
struct TideShipCell {
    Cell nextCell;
    bool diving = false;
};

class TideMaze {
public:
    static constexpr int Width = 16;
    static constexpr int Height = 9;
    // Every search and step choice tries the neighbours in this order.
    static constexpr std::array<Cell, 4> Directions{Cell{1, 0}, Cell{0, 1}, Cell{0, -1}, Cell{-1, 0}};
    // Longest walk of the route preview from one gate.
    static constexpr int PreviewSteps = 144;

    std::vector<Cell> gates{Cell{0, 4}};
    Cell exitCell{15, 4};

    static bool OnBoard(Cell c) { return c.x >= 0 && c.x < Width && c.y >= 0 && c.y < Height; }

    bool Rock(Cell c) const;
    void SetRock(Cell c, bool rock);
    void ClearRocks();
    int RockCount() const;
    TidePiece Piece(Cell c) const;
    void SetPiece(Cell c, TidePiece piece);
    void ClearPieces();
    bool IsGate(Cell c) const;

    // Breadth-first steps to the exit. Rocks and towers block every ship;
    // reefs block only when diving is false; extraBlocked is treated as a rock.
    void ComputeDistances(TideMap& map, std::optional<Cell> extraBlocked, bool diving) const;
    // 0 off the board and for unreachable cells, else the map's steps.
    static int TilesToHarbor(const TideMap& map, Cell c);
    // The reachable neighbour nearest the exit; ties go to the heading, then
    // Right, Up, Down, Left. With no reachable neighbour, one step toward the
    // exit that ignores walls.
    Cell NextStep(const TideMap& map, Cell from, Cell heading) const;
    // Whether building on cell keeps every gate and every ship's next cell
    // connected to the exit (a reef does not block divers).
    bool LeavesAPath(Cell cell, bool buildingReef, const std::vector<TideShipCell>& ships) const;
    // The cells of the surface route from every gate, exit included, in walk
    // order (a cell may appear once per gate).
    std::vector<Cell> RouteCells(const TideMap& surface) const;

private:
    static int Index(Cell c) { return c.x * Height + c.y; }
    std::array<bool, Width * Height> rocks_{};
    std::array<TidePiece, Width * Height> pieces_{};
};

}  // namespace qv
