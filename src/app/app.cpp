#include "app/app.h"

#include <span>

#include "app/hints.h"
#include "app/juice.h"
#include "app/sea_shimmer.h"
#include "app/sprite_factory.h"
#include "app/start_screen.h"
#include "app/tutorial.h"
#include "app/ui.h"
#include "platform/audio_source.h"  // before the music player, which holds handles to sources
#include "audio/music.h"
#include "audio/sound.h"
#include "city/city_battle.h"
#include "city/city_view.h"
#include "online/online.h"
#include "online/update_check.h"
#include "platform/application.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "tides/game_manager.h"
#include "tour/dev_shots.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv {
namespace {

using S = AppStep;

// The start-up, in exactly this order; App::ShowWorld follows.
constexpr AppStep kStartUp[] = {
    S::SetInstance, S::FrameRate,       S::CountArt,       S::LogStart,       S::TakeCamera,     S::SetUpCamera,
    S::SoundInit,   S::TourIfAsked,     S::LoadWorld,      S::OnlineBegin,    S::UpdateCheckBegin, S::AddTides,
    S::AddBattle,   S::AddDefense,      S::AddWorldMap,    S::DefenseCallback, S::AddCityView,   S::CreateTutorial,
    S::CreateHints, S::CreateJuice,     S::CreateShimmer,  S::CreateStartScreen,
};

// The screen switches, each a row of steps in order.
constexpr AppStep kShowWorld[] = {S::HideTides, S::HideBattle, S::HideCity, S::UnwatchDefense, S::ShowMap, S::HintsOnMap, S::MusicCalm};
constexpr AppStep kStartPlaying[] = {S::ShowMap};
constexpr AppStep kShowTides[] = {S::HintsOffMap, S::HideMap, S::HideBattle, S::HideCity, S::OpenTides, S::MusicBattle, S::TutorialTides};
constexpr AppStep kShowCity[] = {S::HintsOffMap, S::HideMap, S::HideBattle, S::OpenCity, S::TutorialCityOpened};
constexpr AppStep kShowHarbor[] = {S::HintsOffMap, S::HideMap, S::HideCity, S::OpenEditor, S::TutorialHarbor};
constexpr AppStep kWatchHarbor[] = {S::HintsOffMap, S::HideMap, S::WatchDefense, S::TutorialHarbor};
constexpr AppStep kShowBattle[] = {S::HintsOffMap, S::HideMap, S::OpenBattle, S::MusicBattle, S::Whoosh, S::TutorialBattle,
                                   S::TutorialBattleOpened};

constexpr Color kBackground{0.02f, 0.08f, 0.16f, 1.0f};

// Pictures found by the start-up count, read by the log line after it.
int artFound = 0;

}  // namespace

void App::Boot() {
    if (I) return;
    GameObject* root = GameObject::Create("Quillaven");
    root->AddComponent<App>();
}

void App::OnCreate() {
    // A quit asked for while the game builds itself ends the start-up at
    // once: what follows is never shown, and a world not yet loaded is not
    // saved either (the quit save needs a record).
    for (AppStep step : kStartUp) {
        if (Engine::QuitRequested()) return;
        Run(step);
    }
    if (!Engine::QuitRequested()) ShowWorld();
}

App::~App() {
    if (I == this) I = nullptr;
}

void App::Run(AppStep step, const CityData* target, std::string_view text) {
    if (StepObserver) StepObserver(step);
    GameObject& root = gameObject;
    switch (step) {
        // --- Start-up.
        case S::SetInstance: I = this; break;
        case S::FrameRate: Application::SetTargetFrameRate(60); break;
        case S::CountArt:
            // The lookups fill the picture cache and warn once for each missing
            // name. A name that is a plain shape by design counts as found: the
            // count falls short of 7 exactly by the pictures really missing.
            artFound = 0;
            for (std::string_view name : StartPictures)
                if (SpriteFactory::Art(name) || SpriteFactory::IsPlainByDesign(name)) ++artFound;
            break;
        case S::LogStart:
            Log::Info(fmt::Sub("Quillaven started. Art pictures found: {0} of 7 checked.", {std::to_string(artFound)}));
            break;
        case S::TakeCamera:
            Cam = Camera::Main();
            if (!Cam) {
                GameObject* object = GameObject::Create("Main Camera");
                object->SetTag("MainCamera");
                Cam = object->AddComponent<Camera>();
            }
            break;
        case S::SetUpCamera:
            // Our camera is always orthographic and clears to its background colour every frame.
            Cam->backgroundColor = kBackground;
            break;
        case S::SoundInit: Sound::Init(&root); break;
        case S::TourIfAsked: DevShots::StartIfAsked(*this); break;
        case S::LoadWorld: WorldData::Load(); break;
        case S::OnlineBegin: Online::Begin(&root); break;
        case S::UpdateCheckBegin: UpdateCheck::Begin(&root); break;
        case S::AddTides:
            tides = root.AddComponent<GameManager>();
            tides->Init(Cam);
            break;
        case S::AddBattle:
            battle = root.AddComponent<CityBattle>();
            battle->Init(Cam, -100.0f);
            break;
        case S::AddDefense:
            Defense = root.AddComponent<CityBattle>();
            Defense->Init(Cam, -200.0f);
            // Fought unseen until watched: its first raid must not clear the map's shimmer area.
            Defense->visible = false;
            break;
        case S::AddWorldMap:
            world = root.AddComponent<WorldMap>();
            world->Init(Cam);
            break;
        case S::DefenseCallback:
            Defense->DefenseOver = [this](const std::string& endText) {
                if (world) world->Announce(endText);
            };
            break;
        case S::AddCityView:
            city = root.AddComponent<CityView>();
            city->Init(Cam);
            break;
        case S::CreateTutorial: Tutorial::Create(&root); break;
        case S::CreateHints: Hints::Create(&root); break;
        case S::CreateJuice: Juice::Create(&root); break;
        case S::CreateShimmer: SeaShimmer::Create(&root, Cam); break;
        case S::CreateStartScreen: StartScreen::Create(&root); break;

        // --- Screen switches.
        case S::HideTides: tides->Hide(); break;
        case S::OpenTides: tides->Open(); break;
        case S::HideBattle: battle->Hide(); break;
        case S::OpenBattle:
            if (target) battle->Open(*target);
            break;
        case S::OpenEditor: battle->OpenEditor(); break;
        case S::HideCity: city->Hide(); break;
        case S::OpenCity: city->Open(); break;
        case S::UnwatchDefense: Defense->Watch(false); break;
        case S::WatchDefense: Defense->Watch(true); break;
        case S::ShowMap: world->Show(); break;
        case S::HideMap: world->Hide(); break;
        case S::Announce: world->Announce(text); break;
        case S::HintsOnMap: Hints::OnMap = true; break;
        case S::HintsOffMap: Hints::OnMap = false; break;
        case S::MusicCalm: Music::Play(Track::Calm); break;
        case S::MusicBattle: Music::Play(Track::Battle); break;
        case S::Whoosh: Sound::Play(Sfx::Whoosh, WhooshVolume); break;
        case S::TutorialTides: Tutorial::OnScreen(Tutorial::Where::Tides, {}, {}); break;
        case S::TutorialBattle: Tutorial::OnScreen(Tutorial::Where::Battle, {}, {}); break;
        case S::TutorialCityOpened: Tutorial::Event("city_opened"); break;
        case S::TutorialBattleOpened: Tutorial::Event("battle_opened"); break;
        // No step belongs to the harbour: the card of the screen left behind must not stand over it.
        case S::TutorialHarbor: Tutorial::OnScreen(Tutorial::Where::Harbor, {}, {}); break;
    }
}

void App::ShowWorld() {
    for (AppStep step : kShowWorld) Run(step);
}

void App::StartPlaying() {
    for (AppStep step : kStartPlaying) Run(step);
}

void App::ShowTides() {
    for (AppStep step : kShowTides) Run(step);
}

void App::ShowCity() {
    for (AppStep step : kShowCity) Run(step);
}

void App::ShowHarbor() {
    for (AppStep step : kShowHarbor) Run(step);
}

void App::WatchHarbor() {
    // Only while a raid is being fought; otherwise nothing at all happens.
    if (!Defense || !Defense->Defending()) return;
    for (AppStep step : kWatchHarbor) Run(step);
}

void App::ShowBattle(const CityData& target) {
    for (AppStep step : kShowBattle) Run(step, &target);
}

void App::BattleOver(std::string_view summary) {
    ShowWorld();
    Run(S::Announce, nullptr, summary);
}

void App::Update() {
    const Prefs::SaveStatus save = Prefs::LastSave();
    if (save.failure == Prefs::SaveFailure::None) {
        if (saveFailuresTold_ != 0) Notify(SaveWorksText);
        saveFailuresTold_ = 0;
        return;
    }
    const unsigned bit = 1u << static_cast<unsigned>(save.failure);
    if (saveFailuresTold_ & bit) return;
    saveFailuresTold_ |= bit;
    Notify(fmt::Sub(SaveFailedText, {save.reason}));
}

void App::Notify(std::string_view text) {
    if (world && world->DrawsMessageLine()) {
        world->Announce(text);
        notice_.clear();
        return;
    }
    notice_ = std::string(text);
    noticeUntil_ = Time::UnscaledTime() + WorldMap::AnnounceSeconds;
}

void App::OnGui() {
    Gui::depth = NoticeDepth;
    if (notice_.empty() || Time::UnscaledTime() >= noticeUntil_) return;
    Ui::Begin();
    const float bar = Ui::Bar();
    WorldMap::DrawMessageLine(bar, 0.9f * bar, notice_);
}

void App::OnPause(bool paused) {
    if (paused && WorldData::S) WorldData::Save();
}

void App::OnQuit() {
    if (WorldData::S) WorldData::Save();
}

}  // namespace qv
