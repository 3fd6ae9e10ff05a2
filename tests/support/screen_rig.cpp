/*
 * Sets up and clears the statics that screen tests share. ScreenRig prepares the GUI, UI and art
 * folder, then builds the engine rig, loads the world and makes the camera and host objects. Its
 * destructor removes the engine before it resets the world and the log.
 */
#include "support/screen_rig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/hints.h"
#include "app/sea_shimmer.h"
#include "app/sprite_factory.h"
#include "app/start_screen.h"
#include "app/ui.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/tasks.h"
#include "platform/text.h"
#include "platform/time.h"
#include "world/world_data.h"

namespace qv::test {

void PrepareScreen(const std::string& artFolder, bool loadFont) {
    Log::SetQuiet(true);
    Gui::Reset();
    Gui::Install();
    Ui::Reset();
    if (loadFont) {
        std::string error;
        Text::Init(&error);
    }
    const auto art = std::filesystem::path(::testing::TempDir()) / artFolder;
    std::filesystem::create_directories(art);
    SpriteFactory::Reset(art.string());
}

void SilenceMusic() {
    // The task is already complete when returned, holding 100 zero samples, so no song is
    // synthesised.
    Music::SetRenderer([](Track) { return Task<std::vector<float>>::FromResult(std::vector<float>(100, 0.0f)); });
}

void ResetGame() {
    Music::SetRenderer(nullptr);
    Sound::Reset();
    WorldData::Reset();
    StartScreen::Showing = false;
    Hints::OnMap = false;
    SeaShimmer::Area.reset();
}

ScreenRig::ScreenRig(const ScreenSetup& setup) {
    PrepareScreen(setup.artFolder, setup.loadFont);
    rig = std::make_unique<EngineRig>(setup.rig);
    Time::SetTimeScale(1.0f);
    // The seed comes before the load, so draws from here on start at setup.seed. Load follows the
    // engine rig because that is what opens the store.
    Random::Seed(setup.seed);
    WorldData::Reset();
    WorldData::Load();

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    camera = cameraObject->AddComponent<Camera>();
    host = GameObject::Create("Quillaven");
}

ScreenRig::~ScreenRig() {
    // From here camera and host must not be used: they are plain pointers to objects made while
    // this engine ran.
    rig.reset();
    WorldData::Reset();
    Time::SetTimeScale(1.0f);
    Log::SetQuiet(false);
}

}  // namespace qv::test
