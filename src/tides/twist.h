#pragma once
// Daily twists: the rule of the day in the Daily Tide, the same for every
// captain on the same UTC day.
#include <string_view>

namespace qv {

enum class Twist { RichWaters, RagingTide, EliteSeas, RockySeas, TwinGates, Blessed };

struct TwistInfo {
    Twist twist = Twist::RichWaters;
    std::string_view name;
    std::string_view description;
};

class Twists {
public:
    static constexpr int Count = 6;

    // Any value outside RichWaters..TwinGates reads as Blessed.
    static const TwistInfo& Info(Twist t);
    // Seeded from the day number (whole days since 1970-01-01 UTC).
    static Twist ForDay(int day);
    // The Daily Tide's seed of a day.
    static int DailySeed(int day);
};

}  // namespace qv
