/*
 * Produces a repeatable number sequence from a seed with a subtractive generator. The constructor
 * fills and mixes the state, then Raw advances it and the public draws scale its result. The same
 * seed repeats the same values only if the calls come in the same order, because every successful
 * draw moves the shared state.
 */
#include "world/seeded_random.h"

#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace qv {

namespace {
// 32-bit signed arithmetic that wraps like the machine word: seeds far from
// the generator's magic constant make intermediate differences leave the int
// range, and the sequence depends on the wrapped value.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
}  // namespace

SeededRandom::SeededRandom(int seed) {
    // The sign is dropped, so seeds 5 and -5 give the same sequence; the smallest int has no
    // positive counterpart and is replaced first.
    const int32_t subtraction = seed == std::numeric_limits<int32_t>::min() ? MBig : std::abs(seed);
    int32_t mj = Wrap(int64_t{MSeed} - subtraction);
    state_[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // Steps of 21 modulo 55 visit slots 1 to 54 once each: 21, 42, 8 and so on. Slot 0 stays
        // unused.
        const int ii = (21 * i) % 55;
        state_[ii] = mk;
        mk = Wrap(int64_t{mj} - mk);
        if (mk < 0) mk = Wrap(int64_t{mk} + MBig);
        mj = state_[ii];
    }
    for (int k = 0; k < 4; ++k) {
        for (int i = 1; i < 56; ++i) {
            int32_t v = Wrap(int64_t{state_[i]} - state_[1 + (i + 30) % 55]);
            if (v < 0) v = Wrap(int64_t{v} + MBig);
            state_[i] = v;
        }
    }
    inext_ = 0;
    inextp_ = 21;
}

int SeededRandom::Raw() {
    if (++inext_ >= 56) inext_ = 1;
    if (++inextp_ >= 56) inextp_ = 1;
    int32_t r = Wrap(int64_t{state_[inext_]} - state_[inextp_]);
    // Keeps the result below MBig, so that Sample stays below 1.
    if (r == MBig) --r;
    if (r < 0) r = Wrap(int64_t{r} + MBig);
    state_[inext_] = r;
    return r;
}

double SeededRandom::Sample() { return Raw() * (1.0 / MBig); }

double SeededRandom::LargeRangeSample() {
    int a = Raw();
    if (Raw() % 2 == 0) a = -a;
    return (a + 2147483646.0) / 4294967293.0;
}

int SeededRandom::Below(int max) {
    if (max < 0) throw std::invalid_argument("SeededRandom::Below: max must not be negative");
    return static_cast<int>(Sample() * max);
}

int SeededRandom::Between(int min, int max) {
    if (min > max) throw std::invalid_argument("SeededRandom::Between: min must not exceed max");
    const int64_t range = int64_t{max} - min;
    // Wider ranges, such as -2000000000 to 2000000000, take two raw draws instead of one.
    if (range <= std::numeric_limits<int32_t>::max()) return static_cast<int>(Sample() * static_cast<double>(range)) + min;
    return static_cast<int>(static_cast<int64_t>(LargeRangeSample() * static_cast<double>(range)) + min);
}

double SeededRandom::Unit() { return Sample(); }

}  // namespace qv
