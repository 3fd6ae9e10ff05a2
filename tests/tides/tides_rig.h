#pragma once
// The Tides mode on its own root object with a main camera, a generated world
// in an in-memory store, stepped headless by the engine rig. No pictures:
// every sprite is its fallback shape, every icon is left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/sprite_factory.h"
#include "app/ui.h"
#include "battle/defs.h"
#include "battle/enemy.h"
#include "battle/tower.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/text.h"
#include "platform/time.h"
#include "support/engine_rig.h"
#include "tides/game_manager.h"
#include "world/world_data.h"

namespace qv::test {

class TidesRig {
public:
    explicit TidesRig(RigOptions options = {}) {
        Log::SetQuiet(true);
        Gui::Reset();
        Gui::Install();
        Ui::Reset();
        std::string error;
        Text::Init(&error);
        const auto art = std::filesystem::path(::testing::TempDir()) / "qv_tides_no_art";
        std::filesystem::create_directories(art);
        SpriteFactory::Reset(art.string());
        rig = std::make_unique<EngineRig>(options);
        Time::SetTimeScale(1.0f);
        Random::Seed(5);
        WorldData::Reset();
        WorldData::Load();

        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<Camera>();
        GameObject* host = GameObject::Create("Quillaven");
        tides = host->AddComponent<GameManager>();
        tides->Init(camera);
        tides->Open();
        rig->Step();
    }
    ~TidesRig() {
        rig.reset();
        WorldData::Reset();
        Time::SetTimeScale(1.0f);
        Log::SetQuiet(false);
    }

    void Step(int frames = 1) { rig->Step(frames); }
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 600) { return rig->StepUntil(condition, maxFrames); }
    void TapCell(Cell c) { EngineRig::TapWorld({static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y) + 0.5f, 0.0f}); }

    // A ship of the run as the spawner makes it, at a chosen place.
    Enemy* ShipAt(UnitType type, Vec3 position, Cell next) {
        return tides->Spawn(type, 1.0f, 1.0f, false, position, next);
    }

    std::unique_ptr<EngineRig> rig;
    Camera* camera = nullptr;
    GameManager* tides = nullptr;
};

}  // namespace qv::test
