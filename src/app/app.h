#pragma once
// The game's root component. App::Boot creates it once on the root scene
// object "Quillaven"; at its creation it builds the whole game in one fixed
// order (sound, the tour, the world record, the back-end, the update check,
// the four screens, the overlays) and shows the world map under the start
// screen. From then on App alone switches between the screens, saves the
// world on pause and quit, and passes the harbour defence's end text to the
// world map's message line. It also tells the player when saves fail, and
// when they work again: on the map's message line, or on a line of its own
// over any other screen.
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
    // The save's notices; {0} is the store's reason.
    static constexpr std::string_view SaveFailedText = "Saving failed: {0}";
    static constexpr std::string_view SaveWorksText = "Saving works again.";
    // Over every screen but the tutorial's and the hints' cards.
    static constexpr int NoticeDepth = -85;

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
    void Update() override;
    void OnGui() override;
    void OnPause(bool paused) override;
    void OnQuit() override;
    ~App() override;

    // Tests: told of every step as it runs.
    static inline std::function<void(AppStep)> StepObserver;

private:
    void Run(AppStep step, const CityData* target = nullptr, std::string_view text = {});
    // On the map's message line when the map draws it, else on the app's line.
    void Notify(std::string_view text);
    // One bit per kind of save failure told since saving last worked.
    unsigned saveFailuresTold_ = 0;
    // The notice on the app's own line, and until when (unscaled seconds).
    std::string notice_;
    float noticeUntil_ = 0.0f;
};

}  // namespace qv
