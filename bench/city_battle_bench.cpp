// One frame of a city battle at 1920 x 1080: an attack whose ships enter by
// every gate in turn (every 0.3 s, or flooded: one a frame) against a harbour filled with level-3 towers, timed as
// a whole engine frame (the battle's update with its ships, towers and shots,
// the scene's draw list and the GUI pass); and the same harbour defended
// unseen, where only the updates run.
#include <benchmark/benchmark.h>

#include <array>

#include "bench_screen.h"
#include "battle/harbor.h"
#include "battle/sea_field.h"
#include "city/city_battle.h"
#include "platform/draw_list.h"
#include "platform/random.h"
#include "world/world_data.h"

namespace qv {
namespace {

// Towers on every other free cell that keeps the ways open, cycling through the
// harbour's tower kinds at level 3; reefs on the rest of the eligible cells.
std::vector<HarborPiece> FullHarbor() {
    constexpr TowerType kinds[] = {TowerType::Cannon, TowerType::Harpoon,    TowerType::Bell,  TowerType::Mortar,
                                   TowerType::Whirlpool, TowerType::Lighthouse, TowerType::Spring};
    std::vector<HarborPiece> pieces;
    int k = 0;
    for (int x = 0; x < Harbor::W; ++x) {
        for (int y = 0; y < Harbor::H; ++y) {
            const Cell c{x, y};
            if (Harbor::Reserved(c) || (x + y) % 2 != 0) continue;
            const bool reef = (x * 7 + y) % 5 == 0;
            if (!Harbor::LeavesAWay(pieces, c, reef)) continue;
            const TowerType t = reef ? TowerType::Reef : kinds[k++ % 7];
            pieces.push_back({.x = x, .y = y, .type = static_cast<int>(t), .level = reef ? 1 : 3});
        }
    }
    return pieces;
}

CityData& Target() {
    for (CityData& c : WorldData::S->cities) {
        if (!c.isPlayer) return c;
    }
    return WorldData::S->cities.back();
}

struct BattleBench : bench::BenchScreen {
    CityBattle* battle = nullptr;

    bool flood = false;

    BattleBench(bool defend, bool flood_) : BenchScreen([] { Random::Seed(9); }), flood(flood_) {
        battle = host->AddComponent<CityBattle>();
        battle->Init(camera, -100.0f);
        CityData& city = defend ? *WorldData::Player() : Target();
        city.hq = 3;
        city.harborHq = 3;
        city.harbor = FullHarbor();
        if (defend) {
            battle->visible = false;
            for (int i = 0; i < 40; ++i) battle->AddRaider(static_cast<UnitType>(i % 3), 3.0f);
        } else {
            WorldData::S->army = {200, 200, 200};
            battle->Open(city);
            battle->Launch();
        }
        // Let the ships spread over the harbour before timing.
        for (int i = 0; i < 240; ++i) Frame();
    }

    // One frame, keeping the queue fed so the fight never ends.
    void Frame() {
        if (battle->queue.size() < 20) {
            for (int i = 0; i < 40; ++i) {
                battle->queue.push_back(static_cast<UnitType>(i % 3));
                if (battle->mode == CityBattle::Mode::Defend) battle->raiderHp.push_back(3.0f);
            }
        }
        // Flooded: a ship every frame instead of every 0.3 s. Ships that
        // reached the Fortress leave it standing.
        if (flood) battle->spawnTimer = 0.0f;
        battle->hqHp = battle->hqMax;
        engine->Step();
    }
    int Afloat() const { return battle->field ? static_cast<int>(battle->field->Enemies().size()) : 0; }
};

// Times whole frames; reports the ships afloat on average and the towers.
void TimeFrames(benchmark::State& state, BattleBench& bench) {
    int ships = 0;
    for (auto _ : state) {
        bench.Frame();
        ships += bench.Afloat();
    }
    state.counters["ships"] = static_cast<double>(ships) / static_cast<double>(state.iterations());
    state.counters["towers"] = static_cast<double>(bench.battle->field->Towers.size());
}

void BM_CityBattleAttackFrame(benchmark::State& state) {
    BattleBench bench(false, state.range(0) != 0);
    TimeFrames(state, bench);
    state.counters["items"] = static_cast<double>(DrawList::Last().items.size());
}
BENCHMARK(BM_CityBattleAttackFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CityBattleUnseenDefenseFrame(benchmark::State& state) {
    BattleBench bench(true, state.range(0) != 0);
    TimeFrames(state, bench);
}
BENCHMARK(BM_CityBattleUnseenDefenseFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
