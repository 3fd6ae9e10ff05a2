/*
 * Derives the daily rule and the daily seed from the day number by arithmetic alone, so nothing
 * needs storing and the same day gives the same result. Table rows must stay in enum order, as
 * Info indexes by the enum's value.
 */
#include "tides/twist.h"

#include <array>
#include <cstdint>

#include "world/seeded_random.h"

namespace qv {

namespace {

constexpr std::array<TwistInfo, Twists::Count> kTwists{{
    {.twist = Twist::RichWaters, .name = "Rich Waters", .description = "+50% gold from every ship"},
    {.twist = Twist::RagingTide, .name = "Raging Tide", .description = "the tide rises every 20 seconds"},
    {.twist = Twist::EliteSeas, .name = "Elite Seas", .description = "twice as many golden elites"},
    {.twist = Twist::RockySeas, .name = "Rocky Seas", .description = "rocks everywhere"},
    {.twist = Twist::TwinGates, .name = "Twin Gates", .description = "ships come through two sea gates"},
    {.twist = Twist::Blessed, .name = "Blessed Waters", .description = "a blessing to start, and 4 to choose from"},
}};

// 32-bit seeds wrap rather than overflow for absurd day numbers.
int Wrap(std::int64_t v) { return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v))); }

}  // namespace

const TwistInfo& Twists::Info(Twist t) {
    const int i = static_cast<int>(t);
    return kTwists[static_cast<size_t>(i >= 0 && i <= 4 ? i : 5)];
}

Twist Twists::ForDay(int day) {
    // The day is widened to 64 bits before multiplying, since overflow of a signed int is
    // undefined. Day 1 seeds with 38.
    SeededRandom rng(Wrap(static_cast<std::int64_t>(day) * 31 + 7));
    return static_cast<Twist>(rng.Below(Count));
}

// Its factor and offset differ from those in ForDay, so the two seeds differ on ordinary days: day
// 1 gives 8932 here. Changing either number changes every day's sea.
int Twists::DailySeed(int day) { return Wrap(static_cast<std::int64_t>(day) * 7919 + 1013); }

}  // namespace qv
