#pragma once
// The city battle screen component: an attack on a city's harbour, the
// harbour editor, or (a second instance) the defence against a pirate raid.
// Early version: the state the app's switches and the world map use; the
// harbour scene, the fighting and the panels come with the battle itself.
#include <functional>
#include <string>

#include "battle/unit_type.h"
#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/vec.h"

namespace qv {

class Camera;
class GameObject;
struct CityData;

class CityBattle : public Component {
public:
    static constexpr int W = 15;
    static constexpr int H = 9;

    enum class Mode { Attack = 0, Defend = 1, Edit = 2 };
    enum class Phase { Deploy = 0, Fighting = 1, Done = 2 };

    Handle<Camera> cam;
    // World position of cell (0, 0)'s lower-left corner.
    Vec3 Origin{0.0f, -100.0f, 0.0f};
    Handle<GameObject> root;
    int targetId = -1;  // id of the city whose harbour is shown
    Mode mode = Mode::Attack;
    Phase phase = Phase::Deploy;
    bool visible = true;
    // Raised once at the end of every harbour defence with its result text.
    std::function<void(const std::string&)> DefenseOver;
    int raiders = 0;
    bool raidDelivered = false;

    // Once at start-up: camera and origin (0, originY, 0), then hidden.
    void Init(Camera* camera, float originY);
    // An attack on city (App::ShowBattle).
    void Open(const CityData& city);
    // The harbour editor on the player's city (App::ShowHarbor).
    void OpenEditor();
    // Tears the scene down and disables the component.
    void Hide();
    // Shows or hides a running defence (App::WatchHarbor, App::ShowWorld).
    void Watch(bool on);
    // A pirate ship of a raid reached the player's harbour (the world map, once per ship).
    void AddRaider(UnitType type, float hpScale);
    // The raid on the map has handed over its last ship.
    void RaidDelivered();
    // A defence is being fought.
    bool Defending() const { return Enabled() && mode == Mode::Defend && phase == Phase::Fighting; }
};

}  // namespace qv
