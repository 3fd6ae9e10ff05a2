#pragma once
// What a screen under test starts from. PrepareScreen gives a quiet log, a
// fresh GUI and UI, the font if asked, and an empty art folder, so every
// sprite is its fallback shape. ScreenRig adds the engine rig, time at scale
// 1, a seeded random, a generated world in the in-memory store, the main
// camera and the "Quillaven" host object the screen's component goes on.
#include <cstdint>
#include <memory>
#include <string>

#include "support/engine_rig.h"

namespace qv {
class Camera;
class GameObject;
}  // namespace qv

namespace qv::test {

// artFolder is a folder name under the test temp folder, made if missing.
void PrepareScreen(const std::string& artFolder, bool loadFont = true);

// Songs are not what the game's tests are about: each renders as a moment of silence.
void SilenceMusic();

// Puts back what a booted game leaves in statics: the music renderer, the
// sounds, the world, the start screen, the map's hints and the sea shimmer.
void ResetGame();

struct ScreenSetup {
    std::string artFolder;
    bool loadFont = true;
    uint32_t seed = 0;
    RigOptions rig;
};

class ScreenRig {
public:
    explicit ScreenRig(const ScreenSetup& setup);
    ~ScreenRig();
    ScreenRig(const ScreenRig&) = delete;
    ScreenRig& operator=(const ScreenRig&) = delete;

    std::unique_ptr<EngineRig> rig;
    Camera* camera = nullptr;
    GameObject* host = nullptr;
};

}  // namespace qv::test
