#pragma once
// Vacation: a planned absence of 2 to 14 days that starts 24 hours after the
// request, protects the city while it runs, can be cancelled before or
// during it, and is followed by a 7-day wait before the next request. The
// times are WorldSave::vacationStart, vacationEnd and vacationCooldown
// (Unix seconds, all 0 when nothing was ever planned).
#include <string>

namespace qv {

class Vacation {
public:
    static constexpr int MinDays = 2;
    static constexpr int MaxDays = 14;
    static constexpr double Delay = 86400.0;      // from request to start
    static constexpr double Cooldown = 604800.0;  // from the end to the next request

    static bool Pending();
    static bool Active();
    static bool CoolingDown();

    // The empty text when planned; otherwise the refusal.
    static std::string Request(int days);
    static void Cancel();
    // Screenshot tour only: a planned vacation starts now, keeping its length.
    // Does nothing unless one is planned. Does not save.
    static void DebugStartNow();
};

}  // namespace qv
