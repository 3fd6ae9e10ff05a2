#pragma once
// The seeded generator behind everything that must repeat on every device:
// the world, harbour layouts, the Tides seas and runs, the sound effects and
// the music. A subtractive generator over 55 words; the same seed always
// gives the same sequence, so users that must repeat make a fresh one from
// their seed and draw in a fixed order.
#include <array>
#include <cstdint>

namespace qv {

class SeededRandom {
public:
    explicit SeededRandom(int seed);

    // One sample: 0 .. 2^31 - 2.
    int Raw();
    // One sample: 0 .. max - 1 (0 when max is 0 or 1). Throws on max < 0.
    int Below(int max);
    // min .. max - 1 (min when max == min): one sample, or two when the range
    // exceeds 2^31 - 1. Throws on min > max.
    int Between(int min, int max);
    // One sample in [0, 1).
    double Unit();

private:
    static constexpr int32_t MBig = 2147483647;
    static constexpr int32_t MSeed = 161803398;

    double Sample();
    double LargeRangeSample();

    std::array<int32_t, 56> state_{};  // index 0 is never used
    int inext_ = 0;
    int inextp_ = 21;
};

}  // namespace qv
