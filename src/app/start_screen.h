#pragma once
// The start screen over the first world map: the logo and title on the left,
// a "Welcome, Captain" panel on the right with the ways in (continue as the
// remembered captain, sign in, or play as a guest) and two switches (keep me
// signed in; reward adverts), and the studio line with the version. Leaving
// it signs in as a guest when nobody is signed in, plays a chime and shows
// the map again, which lets the map's popups open.
#include <string>

#include "platform/component.h"

namespace qv {

class GameObject;
struct Rect;

class StartScreen : public Component {
public:
    // True from Create until the start screen closes; while true the world
    // map draws no GUI and opens no popup, hint and tutorial cards wait.
    static inline bool Showing = false;
    static inline StartScreen* I = nullptr;

    std::string message;  // the last sign-in answer; shown in place of the advert line
    bool busy = false;    // a sign-in is under way
    float t = 0.0f;       // unscaled seconds since creation (the logo's bob)

    // Adds the component to host, sets I and raises Showing; once, at start-up.
    static void Create(GameObject* host);
    // The screenshot tour's way through the screen.
    static void DebugContinue();

    // The ways in.
    void Continue(int kind);
    void SignIn();
    // Closes the start screen and lets the game begin (App::StartPlaying).
    void Finish();

    void Update() override;
    void OnGui() override;
    ~StartScreen() override;

private:
    bool BigButton(const Rect& r, const char* picture, const std::string& text, const std::string& second = {});
    bool Switch(const Rect& r, bool on, const char* text);
};

}  // namespace qv
