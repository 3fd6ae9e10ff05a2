#pragma once
// A generated world in an in-memory store, shown on a world map with its
// own camera, stepped headless by the engine rig. No pictures: every sprite
// is its fallback shape.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/sprite_factory.h"
#include "app/start_screen.h"
#include "app/ui.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"
#include "support/engine_rig.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv {

// Tests reach the map's private message entry through this.
struct WorldMapProbe {
    static void Say(WorldMap& map, std::string_view text) { map.Say(text); }
};

namespace test {

struct MapSetup {
    float dpi = 96.0f;
    int width = 1280;
    int height = 720;
    double frameStep = 1.0 / 64.0;
};

class MapRig {
public:
    explicit MapRig(MapSetup setup = {}) {
        Log::SetQuiet(true);
        Gui::Reset();
        Gui::Install();
        Ui::Reset();
        StartScreen::Showing = false;
        const auto art = std::filesystem::path(::testing::TempDir()) / "qv_worldmap_no_art";
        std::filesystem::create_directories(art);
        SpriteFactory::Reset(art.string());
        RigOptions o;
        o.width = setup.width;
        o.height = setup.height;
        o.dpi = setup.dpi;
        o.frameStep = setup.frameStep;
        rig = std::make_unique<EngineRig>(o);
        Time::SetTimeScale(1.0f);
        Random::Seed(7);
        WorldData::Reset();
        WorldData::Load();

        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<Camera>();
        GameObject* host = GameObject::Create("Quillaven");
        map = host->AddComponent<WorldMap>();
        map->Init(camera);
        map->Show();
    }
    ~MapRig() {
        rig.reset();
        WorldData::Reset();
        Time::SetTimeScale(1.0f);
    }

    // Puts the camera on a world point (clamped as the map clamps it) for the next frames.
    void Look(Vec3 world, float zoom = 6.5f) {
        map->camZoom = zoom;
        map->camPos = world;
        map->ApplyCamera();
    }

    std::unique_ptr<EngineRig> rig;
    Camera* camera = nullptr;
    WorldMap* map = nullptr;
};

}  // namespace test
}  // namespace qv
