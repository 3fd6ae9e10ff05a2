#include <benchmark/benchmark.h>

#include "bench_screen.h"

#include "app/hints.h"
#include "app/juice.h"
#include "app/sea_shimmer.h"
#include "app/start_screen.h"
#include "app/tutorial.h"
#include "platform/draw_list.h"
#include "platform/prefs.h"

namespace qv {
namespace {

// Every overlay on screen at 1920 x 1080: the 40 crests, the tutorial and
// hint cards, a level-up banner, rewards in flight and floating texts.
struct OverlayBench : bench::BenchScreen {
    explicit OverlayBench(bool startScreen) : BenchScreen([] {}) {
        Prefs::SetInt("tutorialStep", 0);
        Tutorial::Create(host);
        Hints::Create(host);
        Juice::Create(host);
        SeaShimmer::Create(host, camera);
        if (startScreen) StartScreen::Create(host);
        Hints::OnMap = true;
        Hints::DebugShow("event");
        camera->orthographicSize = 8.0f;
        for (int i = 0; i < 3; ++i) engine->Step();
    }
    ~OverlayBench() {
        StartScreen::Showing = false;
        Hints::OnMap = false;
    }
    // Keeps the effects busy: a new reward and banner every second.
    void Refill(int frame) {
        if (frame % 60 == 0) {
            Juice::LevelUp(7, 5000, 100);
            Juice::Float("+25 event points", Vec2{900, 500}, Color{1, 1, 1, 1}, 2.0f);
        }
    }
};

// One whole frame with the overlays busy (no screen under them).
void BM_OverlaysFrame(benchmark::State& state) {
    OverlayBench bench(state.range(0) != 0);
    int frame = 0;
    for (auto _ : state) {
        bench.Refill(frame++);
        bench.engine->Step();
    }
    state.counters["items"] = static_cast<double>(DrawList::Last().items.size());
    state.counters["flyers"] = static_cast<double>(Juice::I ? Juice::I->flyers.size() : 0);
}
BENCHMARK(BM_OverlaysFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The sea shimmer's per-frame update of its 40 crests.
void BM_SeaShimmerUpdate(benchmark::State& state) {
    OverlayBench bench(false);
    SeaShimmer* shimmer = SeaShimmer::I;
    for (auto _ : state) shimmer->Update();
}
BENCHMARK(BM_SeaShimmerUpdate)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace qv
