#pragma once
// The Tides mode on its own root object with a main camera, a generated world
// in an in-memory store, stepped headless by the engine rig. No pictures:
// every sprite is its fallback shape, every icon is left out.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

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
#include "support/screen_rig.h"
#include "tides/game_manager.h"
#include "world/world_data.h"

namespace qv::test {

class TidesRig : public ScreenRig {
public:
    explicit TidesRig(RigOptions options = {})
        : ScreenRig({.artFolder = "qv_tides_no_art", .seed = 5, .rig = std::move(options)}) {
        tides = host->AddComponent<GameManager>();
        tides->Init(camera);
        tides->Open();
        rig->Step();
    }

    void Step(int frames = 1) { rig->Step(frames); }
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 600) { return rig->StepUntil(condition, maxFrames); }
    void TapCell(Cell c) { EngineRig::TapWorld({static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y) + 0.5f, 0.0f}); }

    // A ship of the run as the spawner makes it, at a chosen place.
    Enemy* ShipAt(UnitType type, Vec3 position, Cell next) {
        return tides->Spawn(type, 1.0f, 1.0f, false, position, next);
    }

    GameManager* tides = nullptr;
};

}  // namespace qv::test
