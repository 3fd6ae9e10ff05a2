#pragma once
// The start screen over the first world map. Early version: the component,
// the flag other screens read and the way out; its panels come later.
#include "platform/component.h"

namespace qv {

class GameObject;

class StartScreen : public Component {
public:
    // True from Create until the start screen closes; while true the world
    // map draws no GUI and opens no popup, hint and tutorial cards wait.
    static inline bool Showing = false;
    static inline StartScreen* I = nullptr;

    // Adds the component to host and raises Showing; once, at start-up.
    static void Create(GameObject* host);
    // Closes the start screen and lets the game begin (App::StartPlaying).
    void Finish();
    // The screenshot tour's way through the screen.
    void DebugContinue() { Finish(); }

    ~StartScreen() override;
};

}  // namespace qv
