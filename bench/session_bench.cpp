// The whole game over time: memory of a long session of random input with
// window resizes (every resize brings new font sizes), and the real game
// process from its start to its first drawn frame.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/app.h"
#include "audio/music.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/screen.h"
#include "platform/tasks.h"
#include "platform/text.h"
#include "world/world_data.h"

namespace qv {
namespace {

// Resident set size in MB, from /proc.
double RssMb() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0.0;
    long pages = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return read == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0.0;
}

// The game in-process as main starts it, headless on the virtual clock:
// 60,000 frames (16 minutes of game time), a random window size every 25
// frames and a random tap every 4. RSS is read at frames 2,000, 10,000,
// 30,000 and at the end; flat means the caches are bounded.
void BM_LongSessionWithResizes(benchmark::State& state) {
    Log::SetQuiet(true);
    for (auto _ : state) {
        Clock::UseVirtual(1.7e9, 1.0 / 60.0);
        Prefs::OpenInMemory();
        std::string error;
        if (!Gui::Start(&error)) Log::Exception(error);
        Audio::Init(true);
        double rss2k = 0.0, rss10k = 0.0, rss30k = 0.0;
        size_t fonts = 0;
        {
            EngineOptions options;
            Engine engine(options);
            App::Boot();
            std::mt19937 rng(12);
            std::uniform_int_distribution<int> width(400, 2560), height(300, 1440);
            std::uniform_real_distribution<float> unit(0.0f, 1.0f);
            constexpr int kFrames = 60000;
            for (int frame = 0; frame < kFrames; ++frame) {
                if (frame % 25 == 0) Screen::SetSize(width(rng), height(rng));
                if (frame % 4 == 0) {
                    const Vec2 at{unit(rng) * static_cast<float>(Screen::Width()), unit(rng) * static_cast<float>(Screen::Height())};
                    Input::InjectPointerDown(at);
                    Input::InjectPointerUp(at);
                }
                engine.Step();
                fonts = std::max(fonts, Text::OpenFonts());
                if (frame == 2000) rss2k = RssMb();
                if (frame == 10000) rss10k = RssMb();
                if (frame == 30000) rss30k = RssMb();
            }
            state.counters["rss_2k_MB"] = rss2k;
            state.counters["rss_10k_MB"] = rss10k;
            state.counters["rss_30k_MB"] = rss30k;
            state.counters["rss_60k_MB"] = RssMb();
            state.counters["fonts_max"] = static_cast<double>(fonts);
            state.counters["text_textures"] = static_cast<double>(Text::CachedTextures());
            state.counters["text_layouts"] = static_cast<double>(Text::CachedLayouts());
            engine.Quit();
        }
        Tasks::Shutdown();
        Audio::Shutdown();
        WorldData::Reset();
        Prefs::Close();
    }
}
BENCHMARK(BM_LongSessionWithResizes)->Unit(benchmark::kSecond)->Iterations(1);

// The real game as a fresh process, from its start to its first drawn frame
// (and out again: --frames 1 quits after it, saving): the store opened, the
// world generated (arg 0) or loaded (arg 1), the fonts, the art lookups, the
// sounds synthesised, the first update and GUI pass. The songs render on
// worker threads and must cost this nothing.
void BM_GameStartToFirstFrame(benchmark::State& state) {
    namespace fs = std::filesystem;
    const bool load = state.range(0) == 1;
    std::string pattern = (fs::temp_directory_path() / "qv-bench-XXXXXX").string();
    const std::string data = mkdtemp(pattern.data());
    auto run = [&] {
        const pid_t pid = fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stderr);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(QV_GAME_BINARY, QV_GAME_BINARY, "--headless", "--frames", "1", "--data", data.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    if (load && !run()) state.SkipWithError("the game did not run");
    for (auto _ : state) {
        if (!load) {
            state.PauseTiming();
            fs::remove(fs::path(data) / "prefs.db");
            state.ResumeTiming();
        }
        if (!run()) state.SkipWithError("the game did not run");
    }
    std::error_code ec;
    fs::remove_all(data, ec);
}
BENCHMARK(BM_GameStartToFirstFrame)->Arg(0)->Arg(1)->ArgName("load")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qv
