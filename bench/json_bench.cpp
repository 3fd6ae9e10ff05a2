// Writing and reading a record about the size of a saved world, and saving it
// through the key-value store.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace {

// Fields names every member once for whichever visitor it is given, so writing and reading share
// the same keys. A member added here without a line there would not reach the JSON.
struct Place {
    int id = 0;
    std::string name = "Harbour of the north";
    int level = 3;
    float hp = 1234.5f;
    float hpMax = 2000.0f;
    // Needs a double: near 1.7 billion, neighbouring floats lie 128 apart, so the fraction would
    // be lost.
    double until = 1700000000.25;
    bool open = true;
    std::vector<int> pieces = {1, 2, 3, 4, 5, 6, 7, 8};
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("name", name);
        v("level", level);
        v("hp", hp);
        v("hpMax", hpMax);
        v("until", until);
        v("open", open);
        v("pieces", pieces);
    }
};

struct World {
    int gold = 123456;
    std::vector<Place> places;
    template <class V>
    void Fields(V& v) {
        v("gold", gold);
        v("places", places);
    }
};

World MakeWorld() {
    World w;
    w.places.resize(2000);
    for (int i = 0; i < 2000; ++i) {
        w.places[i].id = i;
        // Gives the places different values, from 0 to about 199.9, instead of one repeated
        // number.
        w.places[i].hp = 0.1f * static_cast<float>(i);
    }
    return w;
}

void BM_WorldToJson(benchmark::State& state) {
    const World w = MakeWorld();
    size_t bytes = 0;
    for (auto _ : state) {
        // The string is made and freed within the iteration, so its allocation counts towards the
        // time.
        const std::string text = qv::ToJson(w);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WorldToJson)->Unit(benchmark::kMillisecond);

void BM_WorldFromJson(benchmark::State& state) {
    const std::string text = qv::ToJson(MakeWorld());
    for (auto _ : state) {
        // A fresh world each time makes the reader build all 2,000 places again; destroying them
        // is timed too.
        World w;
        qv::FromJson(text, w);
        benchmark::DoNotOptimize(w.places.data());
    }
}
BENCHMARK(BM_WorldFromJson)->Unit(benchmark::kMillisecond);

void BM_PrefsSaveWorld(benchmark::State& state) {
    qv::Log::SetQuiet(true);
    const std::string folder = "/tmp/qv-prefs-bench";
    qv::Prefs::Open(folder);
    // The JSON is made before the loop, so only storing the string and saving are timed.
    const std::string text = qv::ToJson(MakeWorld());
    for (auto _ : state) {
        qv::Prefs::SetString("world", text);
        benchmark::DoNotOptimize(qv::Prefs::Save());
    }
    // The store is closed before its folder is removed; the error code keeps a failed removal from
    // throwing.
    qv::Prefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_PrefsSaveWorld)->Unit(benchmark::kMillisecond);

}  // namespace
