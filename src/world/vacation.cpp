// Vacation planning rules.
#include "world/vacation.h"

#include <algorithm>

#include "app/ui.h"
#include "world/world_data.h"
#include "world/world_save.h"

namespace qv {

namespace {

// Works out the vacation's state by comparing the clock with three stored times, so no timer has
// to run; pending, active and cooling down exclude one another. Request sets all three times
// together, and Cancel rewrites them according to the current state.
WorldSave* World() { return WorldData::S ? &*WorldData::S : nullptr; }

}  // namespace

bool Vacation::Pending() {
    const WorldSave* w = World();
    return w && w->vacationStart > 0.0 && WorldData::Now() < w->vacationStart;
}

bool Vacation::Active() {
    const WorldSave* w = World();
    if (!w) return false;
    const double now = WorldData::Now();
    // The start belongs to the vacation and the end does not, so Pending and Active never overlap.
    return w->vacationStart > 0.0 && w->vacationStart <= now && now < w->vacationEnd;
}

bool Vacation::CoolingDown() {
    const WorldSave* w = World();
    return w && !Pending() && !Active() && WorldData::Now() < w->vacationCooldown;
}

std::string Vacation::Request(int days) {
    WorldSave* w = World();
    if (!w) return {};
    if (Pending() || Active()) return "Vacation is already set.";
    const double now = WorldData::Now();
    if (CoolingDown()) return "You can plan another vacation in " + Ui::Clock(static_cast<float>(w->vacationCooldown - now)) + ".";
    // Out-of-range lengths are adjusted, not refused: asking for 1 day gives 2, so it starts after
    // 1 day, ends after 3 and allows a new request after 10.
    const int length = std::clamp(days, MinDays, MaxDays);
    w->vacationStart = now + Delay;
    w->vacationEnd = w->vacationStart + length * 86400.0;
    w->vacationCooldown = w->vacationEnd + Cooldown;
    WorldData::Save();
    return {};
}

void Vacation::Cancel() {
    WorldSave* w = World();
    if (!w) return;
    const double now = WorldData::Now();
    if (Pending()) {
        // Nothing has been used yet, so the wait is cleared too and a new request is possible at
        // once.
        w->vacationStart = 0.0;
        w->vacationEnd = 0.0;
        w->vacationCooldown = 0.0;
    } else if (Active()) {
        w->vacationEnd = now;
        // The wait is counted from the early end, not the planned one.
        w->vacationCooldown = now + Cooldown;
    }
    WorldData::Save();
}

void Vacation::DebugStartNow() {
    WorldSave* w = World();
    // With nothing planned there is nothing to move: starting "now" for zero
    // days would only begin a 7-day wait.
    if (!w || !Pending()) return;
    const double now = WorldData::Now();
    const double length = std::clamp(w->vacationEnd - w->vacationStart, MinDays * 86400.0, MaxDays * 86400.0);
    w->vacationStart = now;
    w->vacationEnd = now + length;
    w->vacationCooldown = w->vacationEnd + Cooldown;
}

}  // namespace qv
