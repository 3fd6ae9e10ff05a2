#pragma once
// The guided introduction: a card at the top of the screen with the
// captain's picture, one line of advice and, for most steps, a pulsing frame
// and arrow on the button or the place to tap. Its eleven steps lead from the
// player's city on the map through a tower, the city, a Trading Dock,
// training, an attack and a rally to the Endless Tide. A step ends on the
// event it waits for, or, when it waits for none, on "<b>Next</b>" /
// "<b>Done</b>". The step reached is stored, so the tutorial resumes.
//
// Screens report where the player is (OnScreen) and what happened (Event);
// other parts ask Active to hold back their own popups.
#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/component.h"
#include "platform/vec.h"

namespace qv {

class GameObject;
struct Rect;

class Tutorial : public Component {
public:
    static constexpr int StepCount = 11;
    static constexpr const char* StepKey = "tutorialStep";

    // The screen a step belongs to and the screen reported. Harbor stands for
    // the harbour editor and a watched harbour defence, where no step belongs.
    enum class Where { World = 0, City = 1, Battle = 2, Tides = 3, Harbor = 4 };
    // A screen's way to turn a step's point key into a world point, and to focus on it.
    using PointFinder = std::function<std::optional<Vec3>(std::string_view)>;
    using Focuser = std::function<void(std::string_view)>;

    // One row of the steps' table; nullptr fields are "none".
    struct Step {
        const char* text;
        Where where;
        const char* mark;     // a GUI mark to point at
        const char* point;    // a key the screen's point finder turns into a world point
        const char* waitFor;  // the event that ends the step; none: the card has a button
        int fallback;         // the step to go back to when the player leaves for the map
    };
    static const std::array<Step, StepCount> Steps;

    static inline Tutorial* I = nullptr;
    int step = 0;  // 0 to StepCount; StepCount = finished
    Where screen = Where::World;
    PointFinder pointFinder;
    Focuser focuser;
    int focusedStep = -1;  // the step the focuser last ran for on this screen

    // Once at start-up: adds the component to host, with the stored step
    // (clamped to 0 ... StepCount).
    static void Create(GameObject* host);
    // A screen reports that it is shown. Nothing without the component.
    static void OnScreen(Where where, PointFinder finder, Focuser focus);
    // Something a step may wait for happened.
    static void Event(std::string_view name);
    // The component exists and has steps left.
    static bool Active() { return I != nullptr && I->step >= 0 && I->step < StepCount; }
    // The screenshot tour ends the tutorial.
    static void DebugSkip();

    // The row of the current step, or nullptr once finished.
    const Step* Current() const;
    // Stores the step (clamped) and writes the store to disk at once.
    void SetStep(int s);
    // Whether the card may show this pass (its screen, no pause, no start
    // screen, no advert counting down).
    bool CardVisible() const;

    void OnGui() override;
    ~Tutorial() override;

private:
    // The rect the pointer frames, if any.
    std::optional<Rect> Target(const Step& s) const;
    void DrawPointer(const Rect& target) const;
};

}  // namespace qv
