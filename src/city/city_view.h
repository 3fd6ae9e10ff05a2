#pragma once
// The city screen component. Early version: opened and hidden by the app's
// switches; the scene, the input and the panels come with the screen itself.
#include "platform/component.h"
#include "platform/scene_object.h"

namespace qv {

class Camera;
class GameObject;

class CityView : public Component {
public:
    Handle<Camera> cam;
    Handle<GameObject> root;

    // Once at start-up: keeps the camera and disables the component.
    void Init(Camera* camera);
    // Builds and shows the screen (App::ShowCity); reports the City screen to the tutorial.
    void Open();
    // Destroys the scene and disables the component.
    void Hide();
};

}  // namespace qv
