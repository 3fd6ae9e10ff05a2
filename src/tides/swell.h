#pragma once
// Swells: the theme of each tide of a run (mostly one ship type, or golden
// elites), drawn in advance from the run's generator right after the sea.
#include <array>
#include <string_view>

namespace qv {

class SeededRandom;

enum class Swell { Mixed, Armada, KrakenSwarm, SirenSong, EliteTide };

struct SwellInfo {
    Swell swell = Swell::Mixed;
    std::string_view name;
    std::string_view hint;
    std::string_view icon;
};

class Swells {
public:
    static constexpr int Count = 100;  // one per tide; later tides keep the last
    using Sequence = std::array<Swell, Count>;

    // Any value outside Armada..EliteTide reads as Mixed.
    static const SwellInfo& Info(Swell s);
    // Tide 1 is Mixed; no two tides in a row share a theme other than Mixed;
    // Elite Tides only from tide 6 on.
    static Sequence Build(SeededRandom& rng);
    // The swell of tide level (1-based), clamped to the sequence.
    static Swell At(const Sequence& swells, int level);
};

}  // namespace qv
