#pragma once
// The game's root component. App::Boot creates it once on the root scene
// object "Quillaven"; at its creation it builds the whole game in one fixed
// order (sound, the tour, the world record, the back-end, the update check,
// the four screens, the overlays) and shows the world map under the start
// screen. From then on App alone switches between the screens, saves the
// world on pause and quit, and passes the harbour defence's end text to the
// world map's message line.
//
// Every switch is a row of steps, kept as data (see app.cpp) in the order the
// rules give; each step is one call on a screen, the hints, the music or the
// tutorial.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/component.h"

namespace qv {

class Camera;
class CityBattle;
class CityView;
class GameManager;
class WorldMap;
struct CityData;

// One step of the start-up or of a screen switch.
enum class AppStep {
    // Start-up.
    SetInstance, FrameRate, CountArt, LogStart, TakeCamera, SetUpCamera, SoundInit, TourIfAsked, LoadWorld,
    OnlineBegin, UpdateCheckBegin, AddTides, AddBattle, AddDefense, AddWorldMap, DefenseCallback, AddCityView,
    CreateTutorial, CreateHints, CreateJuice, CreateShimmer, CreateStartScreen,
    // Screen switches.
    HideTides, OpenTides, HideBattle, OpenBattle, OpenEditor, HideCity, OpenCity, UnwatchDefense, WatchDefense,
    ShowMap, HideMap, Announce, HintsOnMap, HintsOffMap, MusicCalm, MusicBattle, Whoosh, TutorialTides,
    TutorialBattle, TutorialCityOpened, TutorialBattleOpened, TutorialHarbor,
};

class App : public Component {
public:
    // The instance; set as the first step of the start-up.
    static inline App* I = nullptr;

    // The seven pictures counted at start-up, in this order.
    static constexpr std::array<std::string_view, 7> StartPictures = {"boat", "kraken", "siren", "water",
                                                                      "lane", "harbor", "tower_base"};
    static constexpr float WhooshVolume = 0.6f;

    // The one camera every screen moves and zooms.
    Camera* Cam = nullptr;
    // The second city battle: pirate raids on the player's harbour.
    CityBattle* Defense = nullptr;
    GameManager* tides = nullptr;
    WorldMap* world = nullptr;
    CityBattle* battle = nullptr;
    CityView* city = nullptr;

    // The engine's start-up hook: the root object and the App on it, once.
    static void Boot();

    // The screen switches.
    void ShowWorld();
    void StartPlaying();
    void ShowTides();
    void ShowCity();
    void ShowHarbor();
    void WatchHarbor();
    void ShowBattle(const CityData& target);
    void BattleOver(std::string_view summary);

    void OnCreate() override;
    void OnPause(bool paused) override;
    void OnQuit() override;
    ~App() override;

    // Tests: told of every step as it runs.
    static inline std::function<void(AppStep)> StepObserver;

private:
    void Run(AppStep step, const CityData* target = nullptr, std::string_view text = {});
};

}  // namespace qv
