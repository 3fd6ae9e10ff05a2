#pragma once
// The kinds of success that earn weekly event points (Events::Add).
namespace qv {

enum class EventAction {
    Island = 0,
    Hideout = 1,
    Battle = 2,
    Boss = 3,
    PiratesRepelled = 4,
    Chest = 5,
    TideRun = 6,
};

inline constexpr int EventActionCount = 7;

}  // namespace qv
