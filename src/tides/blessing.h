#pragma once
// Blessings: run-long upgrades of a Tides run, offered three (or four) at a
// time at every second tide. The table holds each one's name, icon, card
// text, stack limit and rarity; the offer draw is seeded so a Daily run gives
// every captain the same offers for the same choices.
#include <array>
#include <string_view>
#include <vector>

namespace qv {

class SeededRandom;

// Also the index of a run's stacks.
enum class Blessing {
    HeavyShot, BarbedHarpoons, Resonance, QuickHands, LongSight, Grapeshot, Plunder, SunkenTreasure,
    Interest, SeaWall, MasterBuilder, Salvage, BountyHunter, SecondWind, PearlDiver, CalmSeas,
    Whirlpool, Lighthouse, Mortar,
};

struct BlessingDef {
    Blessing id = Blessing::HeavyShot;
    std::string_view name;
    std::string_view icon;
    std::string_view text;
    int max = 1;  // stack limit
    bool rare = false;
};

class Blessings {
public:
    static constexpr int Count = 19;
    using Stacks = std::array<int, Count>;

    static const std::array<BlessingDef, Count>& All();
    static const BlessingDef& Def(Blessing b);
    static int Index(Blessing b) { return static_cast<int>(b); }

    // Draws up to size different blessings below their limits; a common one
    // weighs 2, a rare one 1. One Below() per blessing drawn.
    static std::vector<Blessing> DrawOffer(SeededRandom& rng, const Stacks& stacks, int size);
};

}  // namespace qv
