#pragma once
// The four sea events; one runs each event week, in this order.
namespace qv {

enum class EventKind {
    TreasureTide = 0,
    KrakenMigration = 1,
    StormWeek = 2,
    GhostFleet = 3,
};

inline constexpr int EventKindCount = 4;

}  // namespace qv
