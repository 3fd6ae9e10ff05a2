// The quillaven executable: reads the command line, opens the store, starts
// the engine and runs frames until the window closes (or --frames are done).
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/capture.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/tasks.h"
#include "tour/dev_shots.h"

namespace {

constexpr const char* kUsage =
    "Usage: quillaven [options] [game arguments]\n"
    "\n"
    "Options:\n"
    "  --headless      run without a window: virtual clock, no sound,\n"
    "                  pixels only for --shot\n"
    "  --frames N      quit after N frames\n"
    "  --shot FILE     write the last frame as a PNG file\n"
    "  --size WxH      screen size in pixels (default 1280x720)\n"
    "  --dpi N         screen dots per inch (default: the display's; 96 headless)\n"
    "  --data DIR      folder of the saved data (default $QUILLAVEN_DATA,\n"
    "                  else $XDG_DATA_HOME/quillaven, else ~/.local/share/quillaven)\n"
    "  --help          show this text\n"
    "\n"
    "Other arguments go to the game, e.g. -qshots DIR for the screenshot tour.\n";

struct Options {
    bool headless = false;
    int frames = -1;
    std::string shot;
    int width = 1280;
    int height = 720;
    float dpi = 0.0f;  // 0: the display's own
    std::string data;
    bool help = false;
    std::vector<std::string> gameArgs;
};

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "quillaven: %s\n\n%s", message.c_str(), kUsage);
    return 2;
}

// Returns 0 when the line was read; otherwise the exit code.
int ParseArgs(int argc, char** argv, Options& o) {
    o.gameArgs.push_back(argc > 0 ? argv[0] : "quillaven");
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!arg.starts_with("--")) {
            o.gameArgs.emplace_back(arg);
            continue;
        }
        // "--name=value" or "--name value".
        std::string_view name = arg;
        std::optional<std::string> inlineValue;
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = std::string(arg.substr(eq + 1));
        }
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (name == "--help") {
            o.help = true;
        } else if (name == "--headless") {
            o.headless = true;
        } else if (name == "--frames") {
            const auto v = value();
            const auto n = v ? ParseInt(*v) : std::nullopt;
            if (!n || *n < 0) return Fail("--frames needs a whole number of frames, 0 or more");
            o.frames = *n;
        } else if (name == "--shot") {
            const auto v = value();
            if (!v || v->empty()) return Fail("--shot needs a file name");
            o.shot = *v;
        } else if (name == "--size") {
            const auto v = value();
            const auto x = v ? v->find('x') : std::string::npos;
            const auto w = x != std::string::npos ? ParseInt(std::string_view(*v).substr(0, x)) : std::nullopt;
            const auto h = x != std::string::npos ? ParseInt(std::string_view(*v).substr(x + 1)) : std::nullopt;
            if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384) return Fail("--size needs WIDTHxHEIGHT, e.g. 1280x720");
            o.width = *w;
            o.height = *h;
        } else if (name == "--dpi") {
            const auto v = value();
            const auto n = v ? ParseInt(*v) : std::nullopt;
            if (!n || *n < 1 || *n > 10000) return Fail("--dpi needs a whole number of dots per inch");
            o.dpi = static_cast<float>(*n);
        } else if (name == "--data") {
            const auto v = value();
            if (!v || v->empty()) return Fail("--data needs a folder");
            o.data = *v;
        } else {
            return Fail("unknown option '" + std::string(arg) + "'");
        }
    }
    return 0;
}

// Ends the run: OnQuit once (the quit save), songs still rendering are given
// up, the sound stops and the store is closed. The exit status is 1, with the
// reason on stderr, when the game could not be saved.
int FinishRun(qv::Engine& engine) {
    engine.Quit();
    qv::Tasks::Shutdown();
    qv::Audio::Shutdown();
    std::string error;
    if (!qv::Prefs::Close(&error)) {
        std::fprintf(stderr, "quillaven: the game could not be saved: %s\n", qv::Log::Escaped(error).c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int code = ParseArgs(argc, argv, options); code != 0) return code;
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }

    // From here on a quit signal is taken, also during the start-up.
    qv::Engine::InstallSignalHandlers();

    // Headless runs step a fixed time per frame, from the real time now (the
    // screenshot tour then moves to its own fixed instant).
    if (options.headless) qv::Clock::UseVirtual(qv::Clock::UtcNow());

    std::string folder = options.data.empty() ? qv::Prefs::DefaultFolder() : options.data;
    // The screenshot tour plays on a store of its own, never the player's.
    if (const auto shots = qv::DevShots::FolderIn(options.gameArgs)) folder = qv::DevShots::StoreFor(*shots);
    qv::Prefs::Open(folder);
    if (qv::Prefs::HeldElsewhere()) {
        // Never a fresh world played over the player's: one game per data folder.
        std::fprintf(stderr,
                     "quillaven: the saved game in %s is in use by another copy of the game or another program.\n"
                     "Close it and start again, or use --data DIR for a separate saved game.\n",
                     qv::Log::Escaped(folder).c_str());
        qv::Prefs::Close();
        return 1;
    }

    qv::EngineOptions engineOptions;
    engineOptions.headless = options.headless;
    engineOptions.width = options.width;
    engineOptions.height = options.height;
    engineOptions.dpi = options.dpi > 0.0f ? options.dpi : (options.headless ? 96.0f : 0.0f);
    engineOptions.args = options.gameArgs;
    qv::Engine engine(engineOptions);
    // A lost display ends the run from inside the frame: the same way out.
    qv::Engine::SetExitRoutine([&engine] { return FinishRun(engine); });
    if (!options.headless && !engine.HasWindow()) {
        std::fprintf(stderr, "quillaven: no window could be opened (see the warning above); --headless runs without one.\n");
        qv::Prefs::Close();
        return 1;
    }

    // Start hook: the fonts and the GUI pass, then the game builds itself.
    if (std::string error; !qv::Gui::Start(&error)) {
        std::fprintf(stderr, "quillaven: %s\n", qv::Log::Escaped(error).c_str());
        qv::Prefs::Close();
        return 1;
    }
    // Headless runs are silent: the null backend keeps the voices.
    qv::Audio::Init(options.headless);
    qv::App::Boot();

    // A quit asked for during the start-up runs no frame, only the quit.
    if (!qv::Engine::QuitRequested()) engine.Run(options.frames);
    int exitCode = 0;
    if (!options.shot.empty() && !qv::Capture::SavePng(options.shot)) exitCode = 1;
    if (FinishRun(engine) != 0) exitCode = 1;
    if (qv::DevShots::exitStatus != 0) exitCode = qv::DevShots::exitStatus;
    qv::Engine::SetExitRoutine(nullptr);
    return exitCode;
}
