#pragma once
// The screenshot tour's fixed script: what it does at each step and what it
// then waits for (a shot, some game seconds or some real seconds). DevShots
// plays it from the first frame after start-up; tests read it as data.
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qv {

class App;
class CityBattle;
class CityView;
class GameManager;
class WorldMap;

// What the script reaches on the running game. A screen it cannot find ends
// the tour with an error instead of skipping the shot.
class TourContext {
public:
    explicit TourContext(App& app) : app_(app) {}
    virtual ~TourContext() = default;

    App& app() const { return app_; }
    WorldMap& Map() const;
    CityView& City() const;
    CityBattle& Battle() const;
    CityBattle& Defense() const;
    GameManager& Tides() const;

    // The shop tab the script steps through (steps 18 and 19).
    int tab = 0;

private:
    App& app_;
};

// Thrown by a step whose screen or hook is missing.
class TourError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TourThen { Nothing, Shot, GameSeconds, RealSeconds, Until, Quit };

struct TourStep {
    int number = 0;  // the script's own numbering
    std::function<void(TourContext&)> act;
    TourThen then = TourThen::Nothing;
    std::string_view shot;  // TourThen::Shot
    float seconds = 0.0f;   // the two waits; for Until, the most game seconds it waits
    // TourThen::Until: what the step waits for (at once when it already holds).
    std::function<bool(const TourContext&)> until;
    std::string_view awaited;  // what that is, for the error when it does not come
};

class TourScript {
public:
    static constexpr int ShotCount = 58;
    // Real seconds every shot waits after its capture.
    static constexpr float AfterShot = 0.5f;

    static std::span<const TourStep> Steps();
    // The harbour of step 77, built on the player's city; logs its counts.
    static void LayOutHarbor();
};

}  // namespace qv
