#pragma once
// The shared start of a screen benchmark: a quiet engine at 1920 x 1080 on
// the virtual clock, an in-memory store, the fonts, a loaded world and the
// main camera. Each benchmark adds its own screen to `host`.
#include <memory>
#include <string>

#include "app/ui.h"
#include "platform/camera.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "world/world_data.h"

namespace qv::bench {

struct BenchScreen {
    std::unique_ptr<Engine> engine;
    Camera* camera = nullptr;
    GameObject* host = nullptr;

    // before runs after the engine exists and before the world loads.
    template <class BeforeLoad>
    explicit BenchScreen(BeforeLoad before) {
        Log::SetQuiet(true);
        Clock::UseVirtual(1.7e9, 1.0 / 60.0);
        Prefs::OpenInMemory();
        std::string error;
        if (!Gui::Start(&error)) Log::Exception(error);
        Ui::Reset();
        EngineOptions options;
        options.width = 1920;
        options.height = 1080;
        engine = std::make_unique<Engine>(options);
        before();
        WorldData::Reset();
        WorldData::Load();
        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<Camera>();
        host = GameObject::Create("Quillaven");
    }
    ~BenchScreen() {
        engine.reset();
        WorldData::Reset();
        Prefs::Close();
    }
    BenchScreen(const BenchScreen&) = delete;
    BenchScreen& operator=(const BenchScreen&) = delete;
};

}  // namespace qv::bench
