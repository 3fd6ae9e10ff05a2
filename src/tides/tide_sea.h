#pragma once
// Seeded sea generation of a Tides run: a name, one or two sea gates on the
// left edge, the harbour exit on the right edge and a scattering of rocks.
// The order of the draws is part of the format: the same seed must give the
// same sea on every device, and the swells and offers draw after it.
#include <array>
#include <string>
#include <string_view>

namespace qv {

class SeededRandom;
class TideMaze;

class TideSea {
public:
    // Index = the draw.
    static constexpr std::array<std::string_view, 12> SeaNames{
        "Shark Shoals", "Coral Narrows", "Gull Rocks",      "Misty Reach", "Wreck Bay",  "Serpent Strait",
        "Pearl Lagoon", "Storm Channel", "Kelp Maze", "Smuggler's Cove", "Whale Road", "Foam Teeth"};
    static constexpr int RockTries = 400;

    // Replaces the maze's gates, exit and rocks (the board holds no towers
    // then) and returns the sea's name.
    static std::string Generate(TideMaze& maze, SeededRandom& rng, bool twinGates, bool rocky);
};

}  // namespace qv
