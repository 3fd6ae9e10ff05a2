#pragma once
// The engine in-process for one test: headless, on the virtual clock, with an
// in-memory store (or a temporary data folder), stepping frames on demand.
// World points reach the pointer through the main camera (GUI points: see
// gui_rig.h); what a frame drew is read from its draw list.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/vec.h"

namespace qv::test {

struct RigOptions {
    int width = 1280;
    int height = 720;
    float dpi = 96.0f;
    // A power of two, so that sums of frame times are exact in tests.
    double frameStep = 1.0 / 64.0;
    // 2024-01-01 00:00:00 UTC.
    double startUtc = 1704067200.0;
    // A store in a fresh temporary folder instead of memory.
    bool dataFolder = false;
    // The app's own command-line arguments (after the program path).
    std::vector<std::string> args;
};

class EngineRig {
public:
    explicit EngineRig(RigOptions options = {});
    ~EngineRig();
    EngineRig(const EngineRig&) = delete;
    EngineRig& operator=(const EngineRig&) = delete;

    Engine& engine() { return *engine_; }
    // Empty unless options.dataFolder.
    const std::string& DataFolder() const { return folder_; }

    void Step(int frames = 1);
    // Steps until condition holds (checked after each frame); false if it did
    // not within maxFrames.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 600);

    // Pointer events at a world point seen by the main camera, queued for
    // the next frame (nothing without a main camera).
    static void PressWorld(Vec3 world);
    static void ReleaseWorld(Vec3 world);
    static void TapWorld(Vec3 world);
    // Where a world point shows, in screen pixels (y up).
    static Vec2 ScreenOf(Vec3 world);

    // The last completed frame's draw list.
    const DrawList& LastFrame() const { return DrawList::Last(); }
    const DrawItem* FindText(std::string_view text) const { return LastFrame().FindText(text); }

    // The last frame as a PNG; false (and logged) without a renderer.
    bool SavePng(const std::string& path);
    // Whether frames can be rasterised here; why not otherwise.
    bool CanRender(std::string* why = nullptr);

private:
    std::string folder_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace qv::test
