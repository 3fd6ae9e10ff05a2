/*
 * Runs the game unattended when the command line asks for it: StartIfAsked adds the component,
 * Start launches Script as a routine, and Script takes the steps in order, acting first and then
 * waiting, capturing or quitting as each one says. Failures meet in Fail, which records them and
 * asks the application to quit. Fail does not stop the routine that called it, so each caller
 * returns straight after.
 */
#include "tour/dev_shots.h"

#include <filesystem>

#include "app/app.h"
#include "audio/sound.h"
#include "platform/application.h"
#include "platform/capture.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/time.h"
#include "tour/tour_record.h"
#include "tour/tour_script.h"

namespace qv {

// The bound i + 1 < size leaves out a switch in last place and also holds for an empty list, where
// size() - 1 would wrap. With {"game", "-qshots", "out"} the match is at i = 1 and the result is
// "out".
std::optional<std::string> DevShots::FolderIn(const std::vector<std::string>& args) {
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == Switch) return args[i + 1];
    }
    return std::nullopt;
}

std::string DevShots::StoreFor(const std::string& shotsFolder) {
    return (std::filesystem::path(shotsFolder) / StoreFolder).string();
}

void DevShots::StartIfAsked(App& app) {
    const auto folder = FolderIn(Application::CommandLineArgs());
    if (!folder) return;
    DevShots* tour = app.gameObject.AddComponent<DevShots>();
    tour->folder = *folder;
    // The store was opened on the tour's own folder before start-up.
    Prefs::DeleteAll();
    // Before the world loads and the first fight draws.
    Random::Seed(RandomSeed);
    // In a window real time flows and only the draws repeat.
    if (Clock::IsVirtual()) Clock::SetUtc(StartUtc);
    Sound::SetMuted(true);
    Application::SetRunInBackground(true);
}

void DevShots::Start() { StartRoutine(Script()); }

void DevShots::Fail(const std::string& why) {
    failed_ = true;
    exitStatus = 1;
    Log::Exception("[DevShots] " + why);
    Time::SetTimeScale(1.0f);
    Application::Quit();
}

// The name comes by value so that the routine's own frame keeps it across the waits.
Routine DevShots::Shot(std::string name) {
    co_await Wait::EndOfFrame();
    co_await Wait::EndOfFrame();
    if (ShotObserver) ShotObserver(name, Time::RealtimeSinceStartupAsDouble());
    const std::string path = (std::filesystem::path(folder) / (name + ".png")).string();
    const bool written = CaptureOverride ? CaptureOverride(path) : Capture::SavePng(path);
    if (!written) {
        Fail("the shot " + path + " could not be written");
        co_return;
    }
    co_await Wait::RealSeconds(TourScript::AfterShot);
}

Routine DevShots::Script() {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        Fail("the folder " + folder + " could not be made");
        co_return;
    }
    if (!App::I) {
        Fail("the tour needs the game, which has not started");
        co_return;
    }
    TourContext context(*App::I);
    for (const TourStep& step : TourScript::Steps()) {
        // A step reports trouble by throwing; the message reaches the log with the step's number.
        try {
            if (step.act) step.act(context);
        } catch (const std::exception& e) {
            Fail("step " + std::to_string(step.number) + ": " + e.what());
            co_return;
        }
        switch (step.then) {
            case TourThen::Nothing: break;
            case TourThen::Shot:
                // The record of what the shot shows goes beside it, for the checker.
                if (!TourRecord::Write(folder, step.shot, TourRecord::Of(*App::I, step.shot, step.number))) {
                    Fail("the record of " + std::string(step.shot) + " could not be written");
                    co_return;
                }
                co_await Shot(std::string(step.shot));
                // The co_return after a failed capture ends only the nested Shot routine, so the
                // flag is what tells this one to stop.
                if (failed_) co_return;
                break;
            case TourThen::GameSeconds: co_await Wait::Seconds(step.seconds); break;
            case TourThen::RealSeconds: co_await Wait::RealSeconds(step.seconds); break;
            case TourThen::Until:
                // A condition that already holds costs no wait. Otherwise seconds is a limit in
                // game time: 5 seconds begun at 12 give up at 17. The wait ends for either reason,
                // so the condition is asked once more, and one that comes true right at the limit
                // still counts. It is therefore called repeatedly and must bear that.
                if (!step.until(context)) {
                    const float giveUp = Time::GameTime() + step.seconds;
                    co_await Wait::Until([&] { return step.until(context) || Time::GameTime() >= giveUp; });
                    if (!step.until(context)) {
                        Fail("step " + std::to_string(step.number) + ": " + std::string(step.awaited) + " did not come");
                        co_return;
                    }
                }
                break;
            case TourThen::Quit: Application::Quit(); co_return;
        }
    }
}

}  // namespace qv
