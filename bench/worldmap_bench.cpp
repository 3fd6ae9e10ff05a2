#include <benchmark/benchmark.h>

#include "bench_screen.h"

#include <memory>
#include <string>

#include "app/sprite_factory.h"
#include "app/start_screen.h"
#include "app/ui.h"
#include "platform/camera.h"
#include "platform/capture.h"
#include "platform/clock.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "world/world_data.h"
#include "worldmap/world_map.h"

namespace qv {
namespace {

// The generated world shown on the map at 1920 x 1080, its GUI drawn.
struct MapBench : bench::BenchScreen {
    WorldMap* map = nullptr;

    explicit MapBench(float zoom) : BenchScreen([] { StartScreen::Showing = false; }) {
        map = host->AddComponent<WorldMap>();
        map->Init(camera);
        map->Show();
        map->camZoom = zoom;
        // Texts, fog and sprites made once before timing.
        for (int i = 0; i < 3; ++i) engine->Step();
    }
};

// One whole frame: input, camera, the map's update, the scene's draw list and every GUI pass.
void BM_WorldMapFrame(benchmark::State& state) {
    MapBench bench(static_cast<float>(state.range(0)) / 10.0f);
    for (auto _ : state) bench.engine->Step();
    state.counters["items"] = static_cast<double>(DrawList::Last().items.size());
}
BENCHMARK(BM_WorldMapFrame)->Arg(65)->Arg(180)->Unit(benchmark::kMicrosecond);

// That frame's draw list turned into pixels by the headless renderer.
void BM_WorldMapPixels(benchmark::State& state) {
    MapBench bench(static_cast<float>(state.range(0)) / 10.0f);
    CapturedImage image;
    for (auto _ : state) benchmark::DoNotOptimize(Capture::ReadPixels(image));
}
BENCHMARK(BM_WorldMapPixels)->Arg(65)->Arg(180)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
