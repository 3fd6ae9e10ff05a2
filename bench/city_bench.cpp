#include <benchmark/benchmark.h>

#include "bench_screen.h"

#include "city/city_view.h"
#include "platform/draw_list.h"
#include "world/world_data.h"

namespace qv {
namespace {

// The player's city with every slot built, on the city screen at 1920 x 1080.
struct CityBench : bench::BenchScreen {
    CityView* view = nullptr;

    CityBench() : BenchScreen([] {}) {
        CityData* me = WorldData::Player();
        for (int i = 0; i < CityData::SlotCount; ++i) {
            me->slotType[static_cast<std::size_t>(i)] = i % 5;
            me->slotLevel[static_cast<std::size_t>(i)] = 1 + i % 3;
        }
        view = host->AddComponent<CityView>();
        view->Init(camera);
        view->Open();
        for (int i = 0; i < 3; ++i) engine->Step();
    }
};

// Opening the screen: 630 water tiles, the island, the buildings and the city.
void BM_CityViewOpen(benchmark::State& state) {
    CityBench bench;
    for (auto _ : state) {
        bench.view->Open();
        bench.engine->Step();
    }
}
BENCHMARK(BM_CityViewOpen)->Unit(benchmark::kMicrosecond);

// One frame with the given panel: 0 bottom panel (a built slot), 1 research, 2 ships.
void BM_CityViewFrame(benchmark::State& state) {
    CityBench bench;
    bench.view->DebugSelectSlot(1);
    bench.view->DebugResearch(state.range(0) == 1);
    bench.view->DebugShips(state.range(0) == 2);
    for (auto _ : state) bench.engine->Step();
    state.counters["items"] = static_cast<double>(DrawList::Last().items.size());
}
BENCHMARK(BM_CityViewFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Rebuilding the city after an action (every build, upgrade, sale or move).
void BM_CityViewBuildCity(benchmark::State& state) {
    CityBench bench;
    for (auto _ : state) {
        bench.view->BuildCity();
        bench.engine->Step();
    }
}
BENCHMARK(BM_CityViewBuildCity)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
