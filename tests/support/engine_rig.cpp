/*
 * Runs a real engine inside a test by setting process-wide state around it. The constructor picks
 * the virtual clock and the store before it makes the engine, and the destructor undoes them in
 * reverse. World points pass through the main camera into queued pointer events, which wait for a
 * stepped frame.
 */
#include "support/engine_rig.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/camera.h"
#include "platform/capture.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/prefs.h"

namespace qv::test {

EngineRig::EngineRig(RigOptions options) {
    Clock::UseVirtual(options.startUtc, options.frameStep);
    if (options.dataFolder) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-rig-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in pattern itself. If it fails, folder_
        // stays empty and the store opens in memory.
        if (mkdtemp(pattern.data())) folder_ = pattern;
    }
    if (!folder_.empty()) {
        Prefs::Open(folder_);
    } else {
        Prefs::OpenInMemory();
    }
    EngineOptions e;
    e.headless = true;
    e.width = options.width;
    e.height = options.height;
    e.dpi = options.dpi;
    e.args.push_back("quillaven");
    e.args.insert(e.args.end(), options.args.begin(), options.args.end());
    engine_ = std::make_unique<Engine>(std::move(e));
}

EngineRig::~EngineRig() {
    // The engine goes first, so its teardown still has the open store and the virtual clock.
    engine_.reset();
    Prefs::Close();
    // Leave the process's clock as tests find it by default.
    Clock::UseReal();
    if (!folder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
}

void EngineRig::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Step();
}

bool EngineRig::StepUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // A frame runs before the first check, so a condition that already holds still costs one;
        // with maxFrames 0 it is not checked.
        engine_->Step();
        if (condition()) return true;
    }
    return false;
}

Vec2 EngineRig::ScreenOf(Vec3 world) {
    const Camera* camera = Camera::Main();
    return camera ? camera->WorldToScreenPoint(world).XY() : Vec2{};
}

void EngineRig::PressWorld(Vec3 world) {
    if (!Camera::Main()) return;
    Input::InjectPointerMove(ScreenOf(world));
    Input::InjectPointerDown(ScreenOf(world));
}

void EngineRig::ReleaseWorld(Vec3 world) {
    if (!Camera::Main()) return;
    Input::InjectPointerMove(ScreenOf(world));
    Input::InjectPointerUp(ScreenOf(world));
}

void EngineRig::TapWorld(Vec3 world) {
    PressWorld(world);
    ReleaseWorld(world);
}

bool EngineRig::SavePng(const std::string& path) { return Capture::SavePng(path); }

bool EngineRig::CanRender(std::string* why) {
    if (engine_->Backend()) return true;
    if (why) *why = "no renderer could be made in this environment";
    return false;
}

}  // namespace qv::test
