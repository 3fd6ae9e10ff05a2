#pragma once
// The Tides mode's screen component. Early version: created, opened and
// hidden by the app's screen switches; the board, the runs and the GUI come
// with the mode itself.
#include "platform/component.h"
#include "platform/scene_object.h"

namespace qv {

class Camera;

class GameManager : public Component {
public:
    enum class Mode { Menu = 0, Waves = 1, Endless = 2, Daily = 3 };

    Handle<Camera> cam;
    Mode mode = Mode::Menu;

    // Once at start-up: keeps the camera and ends hidden.
    void Init(Camera* camera);
    // The Tides menu (App::ShowTides).
    void Open();
    // Leaves the mode: the component is disabled.
    void Hide();
};

}  // namespace qv
