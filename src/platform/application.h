#pragma once
// Application services: quit, open a URL, version, command-line arguments,
// run in background and the target frame rate.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

class Application {
public:
    // Ends the run after the current frame (components get OnQuit first).
    static void Quit();
    static bool IsQuitting() { return quitting_; }

    // Opens an http(s) URL in the desktop's browser (xdg-open, no shell);
    // headless only logs it. Anything else is refused with a warning.
    static void OpenUrl(std::string_view url);

    static std::string Version();

    // The program path first, then the arguments the engine did not take.
    static const std::vector<std::string>& CommandLineArgs() { return args_; }
    static void SetCommandLineArgs(std::vector<std::string> args) { args_ = std::move(args); }

    // While true, losing the window focus does not pause the app.
    static bool RunInBackground() { return runInBackground_; }
    static void SetRunInBackground(bool run) { runInBackground_ = run; }

    // Frames per second the window run is paced to; 0 or less: unpaced.
    static int TargetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    static bool IsHeadless() { return headless_; }

private:
    friend class Engine;
    static inline bool quitting_ = false;
    static inline bool runInBackground_ = false;
    static inline int targetFrameRate_ = 60;
    static inline bool headless_ = true;
    static inline std::vector<std::string> args_;
};

}  // namespace qv
