// Battle costs on the world sea: rebuilding the routes of the 54 x 36 field,
// and one frame of 600 ships under 120 towers with their shots and effects.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/defs.h"
#include "battle/enemy.h"
#include "battle/sea_field.h"
#include "battle/tower.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/random.h"
#include "world/world_data.h"

namespace qv {
namespace {

constexpr int SeaWidth = 54;
constexpr int SeaHeight = 36;

// Fifteen cities on plots of 3 x 3 cells, each with its 8 slot towers.
std::vector<CellRect> Cities() {
    std::vector<CellRect> cities;
    for (int i = 0; i < 15; ++i) {
        const int px = 1 + (i * 7) % 17;
        const int py = 1 + (i * 5) % 11;
        cities.push_back({px * 3, py * 3, 3, 3});
    }
    return cities;
}

void BlockCities(SeaField& field) {
    for (const CellRect& c : Cities()) field.SetBlock(c, true);
}

void BM_RebuildRoutes54x36(benchmark::State& state) {
    SeaField field(SeaWidth, SeaHeight, {0.0f, 100.0f, 0.0f});
    BlockCities(field);
    // Reefs on a few cells, so that the divers' map differs.
    for (int x = 20; x < 30; ++x) {
        field.Blocked.Set({x, 17}, true);
        field.Reef.Set({x, 17}, true);
    }
    const std::vector<CellRect> cities = Cities();
    const int routes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        field.ClearRoutes();
        for (int r = 0; r < routes; ++r) benchmark::DoNotOptimize(field.AddRoute(cities[r], {}));
    }
}
BENCHMARK(BM_RebuildRoutes54x36)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_Frame600Ships120Towers(benchmark::State& state) {
    Log::SetQuiet(true);
    Clock::UseVirtual(1704067200.0);
    Random::Seed(5);
    WorldData::Reset();
    {
        Engine engine;
        auto field = std::make_unique<SeaField>(SeaWidth, SeaHeight, Vec3{0.0f, 100.0f, 0.0f});
        GameObject* units = GameObject::Create("Units");
        field->SetUnitsRoot(units);
        BlockCities(*field);

        // Slot towers around every city; the first city is the target.
        constexpr TowerType kinds[] = {TowerType::Cannon, TowerType::Harpoon, TowerType::Bell, TowerType::Mortar,
                                       TowerType::Cannon, TowerType::Whirlpool, TowerType::Lighthouse,
                                       TowerType::Spring};
        const std::vector<CellRect> cities = Cities();
        for (std::size_t ci = 0; ci < cities.size(); ++ci) {
            const CellRect& c = cities[ci];
            const Cell centre{c.x + 1, c.y + 1};
            for (int s = 0; s < 8; ++s) {
                const Cell tile = centre + WorldData::SlotOffsets[static_cast<std::size_t>(s)];
                const TowerType type = kinds[(static_cast<std::size_t>(s) + ci) % 8];
                GameObject* object = GameObject::Create(std::string(Defs::Tower(type).name), units);
                object->transform.SetPosition(field->CellCenter(tile));
                Tower* tower = object->AddComponent<Tower>();
                // Springs heal the attackers; every other tower defends team 0.
                tower->Init(Defs::Tower(type), field.get(), tile, type == TowerType::Spring ? 9 : 0, false);
                tower->SetLevel(1 + s % 3);
                field->Towers.emplace_back(tower);
            }
        }
        field->RefreshSupport();
        const int route = field->AddRoute(cities[0], field->CellCenter({cities[0].x + 1, cities[0].y + 1}));

        // Ships spread over the sea; each one sunk or arrived is replaced, so 600 sail in every frame.
        std::vector<Cell> open;
        for (int x = 0; x < SeaWidth; ++x)
            for (int y = 0; y < SeaHeight; ++y)
                if (field->DistanceOnRoute(route, {x, y}) > 3) open.push_back({x, y});
        int next = 0;
        auto launch = [&] {
            const Cell at = open[static_cast<std::size_t>(next++ * 7919) % open.size()];
            const UnitType type = static_cast<UnitType>(next % 3);
            GameObject* object = GameObject::Create("Ship", units);
            Enemy* ship = object->AddComponent<Enemy>();
            ship->Init(Defs::Enemy(type), field.get(), 20.0f, 1.0f, next % 17 == 0, field->CellCenter(at), at, 0,
                       route, false, 9);
            field->AddEnemy(ship);
        };
        field->Killed = [&](Enemy&) { launch(); };
        field->Arrived = [&](Enemy&) { launch(); };
        for (int i = 0; i < 600; ++i) launch();
        // Into the steady state: every ship has moved, towers have fired, shots are in flight.
        for (int i = 0; i < 120; ++i) engine.Step();

        // No camera: a frame is the update pass (and the freeing of what it destroyed).
        for (auto _ : state) engine.Step();
        state.counters["ships"] = static_cast<double>(field->Enemies().size());
        int shots = 0;
        for (GameObject* child : units->Children()) shots += child->Name() == "Shot" ? 1 : 0;
        state.counters["shots"] = shots;
        field.reset();
    }
    Clock::UseReal();
}
BENCHMARK(BM_Frame600Ships120Towers)->Unit(benchmark::kMicrosecond);

// World positions read through the transform chain, as a city battle's ships
// sit: a screen root, its units node, the ship (600 reads).
void BM_ReadShipPositions(benchmark::State& state) {
    Engine engine;
    GameObject* screen = GameObject::Create("Screen");
    screen->transform.SetPosition({0.0f, -100.0f, 0.0f});
    GameObject* units = GameObject::Create("Units", screen);
    std::vector<GameObject*> ships;
    for (int i = 0; i < 600; ++i) {
        GameObject* ship = GameObject::Create("Ship", units);
        ship->transform.SetLocalPosition({static_cast<float>(i % 15) + 0.5f, static_cast<float>(i % 9) + 0.5f, 0.0f});
        ship->transform.SetLocalRotation(static_cast<float>(i));
        ships.push_back(ship);
    }
    for (auto _ : state) {
        float sum = 0.0f;
        for (const GameObject* ship : ships) sum += ship->transform.Position().x;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadShipPositions)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
