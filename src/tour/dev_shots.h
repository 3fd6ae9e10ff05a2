#pragma once
// The screenshot tour, started by "-qshots <folder>" on the command line: it
// plays the game by itself from a fresh world, writes a PNG of every screen
// worth showing (the script is in tour_script.cpp) and quits.
//
// The tour keeps a store of its own inside its folder (the player's store is
// never opened, wiped or written); a folder that cannot be made, a shot that
// cannot be written or a screen the script cannot find ends it with a message
// and a non-zero exit status.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/routine.h"

namespace qv {

class App;

class DevShots : public Component {
public:
    static constexpr const char* Switch = "-qshots";
    // The tour's own store, inside its folder.
    static constexpr const char* StoreFolder = ".store";
    // Every tour plays the same fights: the engine's generator starts from
    // this seed. On the virtual clock (headless, tests) the tour also starts
    // at one fixed instant, so the weekly event, the daily twist and every
    // timer repeat too: Wednesday 2025-01-15 12:00 UTC, far from a day's or
    // a week's turn.
    static constexpr uint32_t RandomSeed = 20250115;
    static constexpr double StartUtc = 1736942400.0;

    // The output folder from the command line.
    std::string folder;

    // The folder after the switch, when the switch is given with one.
    static std::optional<std::string> FolderIn(const std::vector<std::string>& args);
    // Where the tour's store lives for a folder of shots.
    static std::string StoreFor(const std::string& shotsFolder);

    // At start-up, before the world loads: when the switch is given with a
    // folder, adds the tour to the app's object, empties its store, seeds the
    // generator and, on the virtual clock, sets the tour's start instant.
    static void StartIfAsked(App& app);

    // Non-zero once the tour has failed; the process exits with it.
    static inline int exitStatus = 0;
    // Tests: told of each shot before it is captured (name, real seconds since start).
    static inline std::function<void(std::string_view, double)> ShotObserver;
    // Tests: replaces the capture (returns false for a failed write).
    static inline std::function<bool(const std::string&)> CaptureOverride;

    void Start() override;

private:
    Routine Script();
    Routine Shot(std::string name);
    void Fail(const std::string& why);
    bool failed_ = false;
};

}  // namespace qv
