#pragma once
// The tutorial. Early version: only what other subsystems ask of it. Create
// adds the component and reads the stored step; the steps, the cards and
// their GUI come with the tutorial itself, so no event advances it yet.
#include <functional>
#include <optional>
#include <string_view>

#include "platform/component.h"
#include "platform/vec.h"

namespace qv {

class GameObject;

class Tutorial : public Component {
public:
    static constexpr int StepCount = 11;

    // The screen a step belongs to and the screen reported.
    enum class Where { World = 0, City = 1, Battle = 2, Tides = 3 };
    // A screen's way to turn a step's point key into a world point, and to focus on it.
    using PointFinder = std::function<std::optional<Vec3>(std::string_view)>;
    using Focuser = std::function<void(std::string_view)>;

    static inline Tutorial* I = nullptr;
    int step = 0;  // 0 to StepCount; StepCount = finished
    Where screen = Where::World;
    PointFinder pointFinder;
    Focuser focuser;
    int focusedStep = -1;

    // Once at start-up: adds the component to host, with the step stored under "tutorialStep".
    static void Create(GameObject* host);
    // A screen reports that it is shown. Nothing without the component.
    static void OnScreen(Where where, PointFinder finder, Focuser focus);
    // Something the tutorial may wait for happened.
    static void Event(std::string_view name) {}

    // The component exists and has steps left.
    static bool Active() { return I != nullptr && I->step < StepCount; }

    ~Tutorial() override;
};

}  // namespace qv
