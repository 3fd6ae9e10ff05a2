#pragma once
// The start screen over the first world map. Early version: the component,
// the flag other screens read and the way out; its panels come later.
//
// Until the start screen has panels of its own it never stands over the map:
// Create leaves Showing down, so the first world map draws its GUI and the
// player is never left in front of a screen with no way in.
#include "platform/component.h"

namespace qv {

class GameObject;

class StartScreen : public Component {
public:
    // True while the start screen is up; while true the world map draws no
    // GUI and opens no popup, hint and tutorial cards wait.
    static inline bool Showing = false;
    static inline StartScreen* I = nullptr;

    // Adds the component to host and sets I; once, at start-up.
    static void Create(GameObject* host);
    // Closes the start screen and lets the game begin (App::StartPlaying).
    void Finish();
    // The screenshot tour's way through the screen.
    void DebugContinue() { Finish(); }

    ~StartScreen() override;
};

}  // namespace qv
