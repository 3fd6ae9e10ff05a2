#pragma once
// The city battle screen component: a 15 x 9 harbour around a city's
// Fortress with four sea gates. One instance runs one battle at a time in
// one of three modes: an attack on a rival city or a hideout's fort, the
// defence of the player's harbour against a pirate raid (the app's second
// instance, fought unseen unless watched), or the player's harbour editor.
//
// The code is split by topic: city_battle.cpp (lifecycle and the frame),
// city_battle_scene.cpp (the harbour scene and the camera),
// city_battle_attack.cpp (launch, ships, result and loot),
// city_battle_defense.cpp (raids), city_battle_editor.cpp (the editor) and
// city_battle_gui.cpp (header, deploy and results panels).
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/cell.h"
#include "battle/harbor.h"
#include "battle/tower_type.h"
#include "battle/unit_type.h"
#include "platform/color.h"
#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/vec.h"
#include "world/city_data.h"

namespace qv {

class Camera;
class Enemy;
class GameObject;
class SeaField;

class CityBattle : public Component {
public:
    static constexpr int W = 15;
    static constexpr int H = 9;
    // Seconds of game time between two ships entering.
    static constexpr float SpawnGap = 0.3f;
    // The most gold one arriving pirate takes.
    static constexpr int StealPerShip = 15;
    // Where arriving ships hit: the Fortress block's centre cell.
    static constexpr Cell Middle{7, 4};
    // Team of the harbour's and the city's towers; every ship targets it.
    static constexpr int HarborTeam = 1;
    // Fortress hit points per Fortress level.
    static constexpr float HqHpPerLevel = 80.0f;

    enum class Mode { Attack = 0, Defend = 1, Edit = 2 };
    enum class Phase { Deploy = 0, Fighting = 1, Done = 2 };

    // What a won attack pays.
    struct Loot {
        int gold = 0;
        int pearls = 0;
        bool operator==(const Loot&) const = default;
    };

    Handle<Camera> cam;
    // World position of cell (0, 0)'s lower-left corner.
    Vec3 Origin{0.0f, -100.0f, 0.0f};
    Handle<GameObject> root;
    std::unique_ptr<SeaField> field;
    // The city whose harbour is shown: a world city by id, a hideout's fort by
    // place index, or (for a city outside the world record) a copy.
    int targetId = -1;
    int targetNpc = -1;
    Mode mode = Mode::Attack;
    Phase phase = Phase::Deploy;
    bool visible = true;
    int route = 0;
    float hqHp = 0.0f;
    float hqMax = 0.0f;
    std::array<int, UnitTypeCount> send{};
    std::array<int, UnitTypeCount> gateFor{-1, -1, -1};
    std::vector<UnitType> queue;
    std::array<int, UnitTypeCount> returned{};
    std::array<int, UnitTypeCount> lost{};
    float spawnTimer = 0.0f;
    // Deals the ships set to "All gates" to the gates in turn; never reset.
    int gateIndex = 0;
    std::string resultText;
    int lootGold = 0;
    int lootPearls = 0;
    bool lootDoubled = false;
    // Defence: hit-point factor of each queued pirate, parallel to queue.
    std::vector<float> raiderHp;
    bool raidDelivered = false;
    int defSunk = 0;
    int defArrived = 0;
    int defStolen = 0;
    int defBounty = 0;
    // Raised once at the end of every harbour defence with its result text.
    std::function<void(const std::string&)> DefenseOver;
    // Editor: the piece to place, the selected piece (-1 none), the note line.
    TowerType pick = TowerType::Reef;
    int selPiece = -1;
    std::string note;
    float noteUntil = 0.0f;

    CityBattle();
    ~CityBattle() override;

    // --- Called from outside.
    // Once at start-up: camera and origin (0, originY, 0), then hidden.
    void Init(Camera* camera, float originY);
    // An attack on city (App::ShowBattle).
    void Open(const CityData& city);
    // The harbour editor on the player's city (App::ShowHarbor).
    void OpenEditor();
    // Tears the scene down and disables the component. An attack that is
    // fighting first sends every ship still out home.
    void Hide();
    // Shows or hides a running defence (App::WatchHarbor, App::ShowWorld).
    void Watch(bool on);
    // A pirate ship of a raid reached the player's harbour (the world map, once per ship).
    void AddRaider(UnitType type, float hpScale);
    // The raid on the map has handed over its last ship.
    void RaidDelivered();
    // A defence is being fought.
    bool Defending() const { return Enabled() && mode == Mode::Defend && phase == Phase::Fighting; }
    // The screenshot tour's way to press "Attack"; true once the attack is fought.
    bool DebugLaunch() {
        Launch();
        return Enabled() && phase == Phase::Fighting;
    }

    // --- The attack.
    // The attack button: ships from the army to sea, queued in rotation.
    void Launch();
    // The end of an attack (Fortress fallen, no ship left, or "Retreat").
    void Finish(bool won);
    // What beating the city pays now (base loot, events, hideout and region factors).
    static Loot LootOf(const CityData& city);
    // The rotation in which launched ships enter: Boat, Kraken, Siren, Boat ...
    static std::vector<UnitType> QueueOrder(const std::array<int, UnitTypeCount>& counts);
    // Grey for clanless cities and forts, else the clan's colour.
    static Color ClanColor(const CityData& city);

    // --- The scene.
    void BuildScene();
    // The city shown, or nullptr when it is gone from the world.
    CityData* Target();
    const CityData* Target() const;
    // Indices of the target's harbour pieces that are sound enough to build:
    // a known buildable type on a free, unreserved harbour cell that leaves
    // every gate a way to the Fortress. Stored layouts are outside input.
    static std::vector<int> UsablePieces(const CityData& city);
    // The target's Fortress level, clamped to 1..3.
    static int HqLevel(const CityData& city);
    // The camera over the board for the current mode and phase.
    void FitCamera();

    // --- The editor.
    void HandleEditTap();
    // The tap rule on one cell (the pointer's, or outside the board).
    void EditTap(Cell cell);
    void Say(const std::string& text);

    // --- Engine callbacks.
    void Update() override;
    void OnGui() override;

private:
    void OnSunk(Enemy& ship);
    void OnArrived(Enemy& ship);
    void DrawRoutes();
    void Dot(Cell cell, Color color, Vec3 offset = {});
    void SpawnNext();
    void SpawnAttacker(UnitType t);
    void SpawnRaider(UnitType t, float hpScale);
    // Queued and afloat ships count as returned; the army takes back the
    // returned ones and WorldData::Away lets go of every launched ship.
    void SettleShips();
    void FinishDefense();
    void SetTarget(const CityData& city);
    // Marks whether the scene's effects may sound.
    void UpdateSilence();

    void DrawHeader(float bar);
    void DrawCounters(float bar);
    void DrawDeploy(float bar);
    void DrawResults(float bar);
    void DrawEditor(float bar);

    std::optional<CityData> targetCopy_;
    // UsablePieces of the target as of the last BuildScene.
    std::vector<int> usable_;
};

}  // namespace qv
