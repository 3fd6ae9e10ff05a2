#include <benchmark/benchmark.h>

#include "bench_screen.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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
#include "worldmap/world_map_rally.h"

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

// Sends every ship of a launched rally to sea at once.
void AllToSea(WorldMap& map, WorldMap::Rally* r) {
    if (!r) return;
    map.Launch(r);
    while (r->launched && !r->queue.empty()) map.SpawnFrom(*r);
}

// The whole frame again with the largest fleets a long game reaches at sea:
// a rival rally of 1,500 ships, a pirate raid and a boss rally (first arg 1),
// or none (0), at the default zoom and with the whole sea in view. The ships
// are made tough enough that none sinks or arrives in the frames timed, so
// every frame has all of them sailing and shot at.
void BM_WorldMapFrameRallies(benchmark::State& state) {
    const float zoom = static_cast<float>(state.range(1)) / 10.0f;
    MapBench bench(zoom);
    WorldMap& map = *bench.map;
    if (state.range(0) != 0) {
        WorldSave& s = *WorldData::S;
        const CityData& me = *WorldData::Player();
        int rival = -1;
        for (int i = 0; i < static_cast<int>(s.cities.size()); ++i) {
            const CityData& c = s.cities[static_cast<std::size_t>(i)];
            if (c.clan >= 0 && c.clan != me.clan) rival = i;
        }
        auto r = std::make_unique<WorldMap::Rally>();
        r->targetClan = me.clan;
        r->attackerClan = s.cities[static_cast<std::size_t>(rival)].clan;
        r->leaderCity = rival;
        r->leaderName = s.cities[static_cast<std::size_t>(rival)].name;
        r->hpScale = 1000.0f;
        r->pool = {500, 500, 500};
        map.theirs = std::move(r);
        AllToSea(map, map.theirs.get());
        map.DebugPirates();
        map.pirates->hpScale = 1000.0f;
        AllToSea(map, map.pirates.get());
        // A boss rally from the city farthest from its monster, so that no
        // ship of it reaches the monster (and comes home) in the frames timed.
        int monster = -1, from = -1;
        int best = -1;
        for (int i = 0; i < static_cast<int>(s.npcs.size()); ++i) {
            const NpcData& n = s.npcs[static_cast<std::size_t>(i)];
            if (n.kind != NpcKind::Leviathan) continue;
            for (int c = 0; c < static_cast<int>(s.cities.size()); ++c) {
                const CityData& city = s.cities[static_cast<std::size_t>(c)];
                const int d = std::abs(city.px - n.px) + std::abs(city.py - n.py);
                if (d > best) {
                    best = d;
                    monster = i;
                    from = c;
                }
            }
        }
        NpcData& beast = s.npcs[static_cast<std::size_t>(monster)];
        beast.hp = beast.hpMax = 1e9f;  // it cannot fall
        beast.readyAt = 0.0;
        auto b = std::make_unique<WorldMap::Rally>();
        b->friendly = true;
        b->boss = monster;
        b->targetClan = WorldMap::BossTeam(monster);
        b->attackerClan = me.clan;
        b->leaderCity = from;
        b->leaderName = s.cities[static_cast<std::size_t>(from)].name;
        b->hpScale = 1000.0f;
        b->pool = {60, 60, 60};
        map.ours = std::move(b);
        AllToSea(map, map.ours.get());
        map.camZoom = zoom;
        // At the default zoom the camera watches the rival fleet leave.
        map.camPos = map.CityPos(s.cities[static_cast<std::size_t>(rival)]);
    }
    for (int i = 0; i < 3; ++i) bench.engine->Step();
    const auto count = [&map] {
        return (map.theirs ? map.theirs->alive : 0) + (map.pirates ? map.pirates->alive : 0) + (map.ours ? map.ours->alive : 0);
    };
    state.counters["first"] = count();
    for (auto _ : state) bench.engine->Step();
    const int atSea = (map.theirs ? map.theirs->alive : 0) + (map.pirates ? map.pirates->alive : 0) + (map.ours ? map.ours->alive : 0);
    state.counters["ships"] = static_cast<double>(atSea);
    state.counters["rival"] = map.theirs ? map.theirs->alive : 0;
    state.counters["pirate"] = map.pirates ? map.pirates->alive : 0;
    state.counters["boss"] = map.ours ? map.ours->alive : 0;
    state.counters["items"] = static_cast<double>(DrawList::Last().items.size());
}
BENCHMARK(BM_WorldMapFrameRallies)->ArgsProduct({{0, 1}, {65, 180}})->Iterations(300)->Unit(benchmark::kMicrosecond);

// That frame's draw list turned into pixels by the headless renderer.
void BM_WorldMapPixels(benchmark::State& state) {
    MapBench bench(static_cast<float>(state.range(0)) / 10.0f);
    CapturedImage image;
    for (auto _ : state) benchmark::DoNotOptimize(Capture::ReadPixels(image));
}
BENCHMARK(BM_WorldMapPixels)->Arg(65)->Arg(180)->Unit(benchmark::kMillisecond);

// Showing the map rebuilds every place; with many places stored in the
// record (each monster with its bites) the work grows with their number
// only. The load cuts a stored list to the 216 plots, so this drives the
// record directly.
void BM_WorldMapShowPlaces(benchmark::State& state) {
    MapBench bench(6.5f);
    std::vector<NpcData>& npcs = WorldData::S->npcs;
    const NpcData monster = npcs[0];
    while (npcs.size() < static_cast<size_t>(state.range(0))) npcs.push_back(monster);
    bench.map->Hide();
    for (auto _ : state) {
        bench.map->Show();
        bench.map->Hide();
    }
    state.counters["places"] = static_cast<double>(npcs.size());
}
BENCHMARK(BM_WorldMapShowPlaces)->Arg(200)->Arg(800)->Arg(3200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
