#pragma once
// Everything the scene keeps, in one owner: the handle slots, the root
// objects, the objects waiting to be freed and the components in creation
// order. Members are declared so that the objects go before the slot table
// they are entered in.
//
// The owner is made on first use and never destroyed by the C++ runtime:
// Xlib (and anything else) may call exit() in the middle of a frame, and
// destructors of live components must not then run against subsystems that
// static destruction has already torn down. Scene::Clear tears the scene
// down in order while everything is still alive (the engine's shutdown).
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/game_object.h"

namespace qv {

class Component;

struct SceneTables {
    struct Slot {
        SceneObject* object = nullptr;
        std::uint64_t serial = 0;
    };
    // Slot 0 is never used, so a default ObjectId finds nothing.
    std::vector<Slot> slots = std::vector<Slot>(1);
    std::vector<std::uint32_t> freeSlots;
    std::uint64_t nextSerial = 1;

    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<std::unique_ptr<GameObject>> graveyard;
    std::vector<Component*> order;
    bool anyDeadComponent = false;

    static SceneTables& Get() {
        static SceneTables* const tables = new SceneTables();
        return *tables;
    }
};

}  // namespace qv
