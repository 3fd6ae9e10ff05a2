// World generation, saving and loading of a generated world, with the JSON
// and the key-value store (a file in a temporary folder) included.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "battle/harbor.h"
#include "platform/clock.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "world/world_data.h"

namespace {

using namespace qv;

class StoreFolder {
public:
    explicit StoreFolder(bool onDisk = true) : path_(std::filesystem::temp_directory_path() / ("qv-world-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        Log::SetQuiet(true);
        Clock::UseVirtual(1772409600.0);
        if (onDisk) Prefs::Open(path_.string());
        else Prefs::OpenInMemory();
        WorldData::Reset();
    }
    ~StoreFolder() {
        WorldData::Reset();
        Prefs::Close();
        std::filesystem::remove_all(path_);
    }

private:
    std::filesystem::path path_;
};

// A new world as Load makes it, short of saving: the fixed world, newcomer
// protection, the starting places, the regions and every harbour.
// Arg 1: the store on disk (the new world's Pearls are flushed at once); 0: in memory.
void BM_GenerateWorld(benchmark::State& state) {
    StoreFolder store(state.range(0) != 0);
    for (auto _ : state) {
        std::unique_ptr<WorldSave> s = WorldData::Generate();
        WorldData::GiveNewcomerProtection(*s);
        WorldData::AddNpcs(*s);
        WorldData::AddRegions(*s);
        Harbor::AddMissing(*s);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_GenerateWorld)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SaveWorld(benchmark::State& state) {
    StoreFolder store;
    WorldData::Load();
    for (auto _ : state) {
        WorldData::S->gold += 1;  // a real change to write each time
        WorldData::Save();
    }
    state.counters["bytes"] = static_cast<double>(WorldData::SavedJson().size());
}
BENCHMARK(BM_SaveWorld)->Unit(benchmark::kMillisecond);

// Loading the stored generated world: parse, repairs, the regional and
// harbour checks and the save that ends every load.
void BM_LoadWorld(benchmark::State& state) {
    StoreFolder store;
    WorldData::Load();
    for (auto _ : state) {
        WorldData::Reset();
        WorldData::Load();
    }
}
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMillisecond);

// Loading a stored world whose list of places is far longer than the game
// makes (copies of one place): the text is read once, the list is cut to
// the plots of the map, so the time grows with the text only.
void BM_LoadStoredPlaces(benchmark::State& state) {
    StoreFolder store(false);
    WorldData::Load();
    WorldSave copy = *WorldData::S;
    const NpcData place = copy.npcs[1];
    copy.npcs.assign(static_cast<size_t>(state.range(0)), place);
    const std::string text = ToJson(copy);
    for (auto _ : state) {
        Prefs::SetString(WorldData::SaveKey, text);
        WorldData::Reset();
        WorldData::Load();
    }
    state.counters["places kept"] = static_cast<double>(WorldData::S->npcs.size());
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_LoadStoredPlaces)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
