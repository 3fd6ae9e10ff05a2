#pragma once
// The engine's unseeded generator, for everything that need not repeat
// (relic finds, rally sizes, visual variety...). What must repeat uses the
// game's own SeededRandom instead. Seeded from the system at first use;
// tests and the screenshot tour call Seed for a fixed sequence. Main thread
// only: it is not locked.
#include <cstdint>

#include "platform/vec.h"

namespace qv {

class Random {
public:
    // In [0, 1], both ends included.
    static float Value();
    // In [minInclusive, maxExclusive); minInclusive when max <= min.
    static int Range(int minInclusive, int maxExclusive);
    // In [minInclusive, maxInclusive] (either order).
    static float Range(float minInclusive, float maxInclusive);
    // A point in the disc of radius 1, uniformly spread.
    static Vec2 InsideUnitCircle();
    static void Seed(uint32_t seed);
};

}  // namespace qv
