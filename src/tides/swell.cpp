/*
 * Plans the themes of a run and looks them up again. Build draws the whole sequence once from the
 * generator, At turns a 1-based tide level into an entry of it, and Info turns that entry into its
 * display texts. The text table is indexed by the enum's numeric value, so its rows must stay in
 * enum order.
 */
#include "tides/swell.h"

#include "world/seeded_random.h"

namespace qv {

namespace {

constexpr std::array<SwellInfo, 5> kSwells{{
    {.swell = Swell::Mixed, .name = "Mixed Tide", .hint = "A bit of everything.", .icon = "icon_tide"},
    {.swell = Swell::Armada, .name = "Armada", .hint = "Mostly Boats - Cannons beat them.", .icon = "boat"},
    {.swell = Swell::KrakenSwarm, .name = "Kraken Swarm", .hint = "Mostly Krakens - Harpoons beat them.", .icon = "kraken"},
    {.swell = Swell::SirenSong, .name = "Siren Song", .hint = "Mostly Sirens - Bells beat them.", .icon = "siren"},
    {.swell = Swell::EliteTide, .name = "Elite Tide", .hint = "Watch out for golden elites!", .icon = "icon_trophy"},
}};

}  // namespace

const SwellInfo& Swells::Info(Swell s) {
    const int i = static_cast<int>(s);
    return kSwells[static_cast<size_t>(i >= 1 && i <= 4 ? i : 0)];
}

Swells::Sequence Swells::Build(SeededRandom& rng) {
    Sequence swells{};
    swells[0] = Swell::Mixed;
    for (int i = 1; i < Count; ++i) {
        Swell candidate;
        do {
            // Index 5 is tide 6. The test on i comes first so that earlier tides spend no draw on
            // elites; swapping the two would shift all later draws from the same generator.
            if (i >= 5 && rng.Below(5) == 0) candidate = Swell::EliteTide;
            else candidate = static_cast<Swell>(rng.Below(4));
        } while (candidate != Swell::Mixed && candidate == swells[static_cast<size_t>(i - 1)]);
        swells[static_cast<size_t>(i)] = candidate;
    }
    return swells;
}

Swell Swells::At(const Sequence& swells, int level) {
    int i = level - 1;
    if (i < 0) i = 0;
    if (i > Count - 1) i = Count - 1;
    return swells[static_cast<size_t>(i)];
}

}  // namespace qv
