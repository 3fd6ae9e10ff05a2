#pragma once
// A generated world in an in-memory store, shown on a world map with its
// own camera, stepped headless by the engine rig. No pictures: every sprite
// is its fallback shape.
#include <gtest/gtest.h>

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
#include "support/screen_rig.h"
#include "world/progress.h"
#include "world/shop.h"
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
    // False: today's daily treasure counts as taken, so Show opens no popup
    // over the sea the test wants to reach.
    bool dailyWaiting = false;
    // True: the game's font is opened, for tests of how text fits its boxes.
    bool font = false;
};

// The clans of the generated world with their names made possessive: a
// name ending in "s" takes the apostrophe alone.
inline std::string PossessiveOfGeneratedClan(const std::string& name) {
    if (name == "Abyssal Tide") return "Abyssal Tide's";
    if (name == "Coral Throne") return "Coral Throne's";
    if (name == "Iron Gulls") return "Iron Gulls'";
    ADD_FAILURE() << "not a clan of the generated world: " << name;
    return name;
}

// No font opened unless asked: most of the map's tests lay text out without one.
class MapRig : public ScreenRig {
public:
    explicit MapRig(MapSetup setup = {})
        : ScreenRig({.artFolder = "qv_worldmap_no_art", .loadFont = setup.font, .seed = 7, .rig = Options(setup)}) {
        StartScreen::Showing = false;
        Shop::ResetSession();
        if (!setup.dailyWaiting) WorldData::S->lastDailyDay = Progress::Today();
        map = host->AddComponent<WorldMap>();
        map->Init(camera);
        map->Show();
    }

    // Puts the camera on a world point (clamped as the map clamps it) for the next frames.
    void Look(Vec3 world, float zoom = 6.5f) {
        map->camZoom = zoom;
        map->camPos = world;
        map->ApplyCamera();
    }

    WorldMap* map = nullptr;

private:
    static RigOptions Options(const MapSetup& setup) {
        RigOptions o;
        o.width = setup.width;
        o.height = setup.height;
        o.dpi = setup.dpi;
        o.frameStep = setup.frameStep;
        return o;
    }
};

}  // namespace test
}  // namespace qv
