/*
 * Draws random numbers from one shared generator, built and seeded on first use. The float range
 * scales Value, and InsideUnitCircle builds points from that range, so Seed restarts the sequence
 * for all of them.
 */
#include "platform/random.h"

#include <algorithm>
#include <random>

namespace qv {
namespace {

std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

}  // namespace

float Random::Value() {
    return static_cast<float>(static_cast<double>(Generator()()) / 4294967295.0);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Draws at or above the last whole multiple of span are redrawn, so every
    // value is equally likely.
    constexpr uint64_t kDraws = uint64_t{1} << 32;
    // For span 3, 2^32 % 3 is 1, so cut is 4294967295 and only that one draw is redrawn.
    const uint64_t cut = kDraws - kDraws % span;
    uint64_t draw = 0;
    do {
        draw = Generator()();
    } while (draw >= cut);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(draw % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    const double t = Value();
    const double a = minInclusive;
    const auto r = static_cast<float>(a + (static_cast<double>(maxInclusive) - a) * t);
    return std::clamp(r, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        const Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        // Corners of the square are rejected; pulling them onto the circle would crowd its rim.
        if (p.SqrLength() <= 1.0f) return p;
    }
}

void Random::Seed(uint32_t seed) { Generator().seed(seed); }

}  // namespace qv
