#include <benchmark/benchmark.h>

#include "bench_screen.h"

#include <memory>
#include <string>

#include "app/sprite_factory.h"
#include "app/ui.h"
#include "battle/enemy.h"
#include "platform/camera.h"
#include "platform/clock.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/time.h"
#include "tides/game_manager.h"
#include "world/world_data.h"

namespace qv {
namespace {

// An Endless run at tide 20 on a maze filled as far as the path rule allows,
// with a crowd of ships on it, at 1920 x 1080 with its GUI drawn.
struct TidesBench : bench::BenchScreen {
    GameManager* tides = nullptr;
    int ships = 0;

    explicit TidesBench(int shipCount) : BenchScreen([] { Random::Seed(3); }), ships(shipCount) {
        tides = host->AddComponent<GameManager>();
        tides->Init(camera);
        tides->Open();
        tides->StartMode(GameManager::Mode::Endless);
        Settle();

        // Fill the board: every cell that keeps the maze open gets a piece.
        const TowerType kinds[] = {TowerType::Reef, TowerType::Cannon, TowerType::Harpoon, TowerType::Bell};
        tides->gold = 1000000;
        int k = 0;
        for (int x = 1; x < GameManager::Width - 1; ++x)
            for (int y = 0; y < GameManager::Height; ++y) {
                tides->selected = kinds[k % 4];
                const int before = tides->gold;
                tides->TryBuild(x, y);
                if (tides->gold != before) ++k;
            }
        tides->elapsed = 19.0f * tides->levelSeconds + 1.0f;
        tides->announcedLevel = tides->TideLevel();
        for (int i = 0; i < 120; ++i) Frame();
    }
    // No offer, no results, enough lives and ships: the late run goes on.
    void Settle() {
        if (tides->OfferOpen()) tides->TakeBlessing(tides->offer.front());
        tides->lives = 1000;
        int live = 0;
        for (const Handle<Enemy>& e : tides->Enemies())
            if (e) ++live;
        const int p = tides->TideLevel() - 1;
        for (; live < ships; ++live)
            tides->Spawn(tides->PickTideUnit(p + 1), TideRules::EndlessHealthScale(p), TideRules::EndlessSpeedScale(p), live % 9 == 0);
    }
    void Frame() {
        Settle();
        engine->Step();
    }
};

// One whole frame: the run clock, towers, ships, shots and effects, the scene's
// draw list and every GUI pass of the Tides screen.
void BM_TidesLateEndlessFrame(benchmark::State& state) {
    TidesBench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        bench.Settle();
        state.ResumeTiming();
        bench.engine->Step();
    }
    int towers = 0;
    for (int x = 0; x < GameManager::Width; ++x)
        for (int y = 0; y < GameManager::Height; ++y)
            if (bench.tides->TowerAt({x, y})) ++towers;
    state.counters["towers"] = towers;
    state.counters["ships"] = static_cast<double>(bench.tides->Enemies().size());
    state.counters["items"] = static_cast<double>(DrawList::Last().items.size());
}
BENCHMARK(BM_TidesLateEndlessFrame)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
