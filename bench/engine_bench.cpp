// Frame costs of the engine core: building the draw list of a busy scene,
// rasterising it headless, and an update pass over many components.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "platform/camera.h"
#include "platform/capture.h"
#include "platform/clock.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/scene_renderer.h"
#include "platform/sprite_renderer.h"

namespace {

using namespace qv;

// 3,000 small sprites in 8 sorting orders spread over the view, as a busy battle has.
struct BusyScene {
    // Held by pointer so that it can be made after the clock and options are set, and destroyed
    // before the clock changes back.
    std::unique_ptr<Engine> engine;

    // Half of the sprites go to each of the two textures, so 3,000 gives 1,500 apiece; an odd
    // count would lose one.
    explicit BusyScene(int sprites) {
        Log::SetQuiet(true);
        Clock::UseVirtual(1704067200.0);
        EngineOptions options;
        options.headless = true;
        engine = std::make_unique<Engine>(options);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform.SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 5;

        const Color px[] = {Color::White(), {1, 1, 1, 0.5f}, {1, 1, 1, 0.5f}, Color::White()};
        // The braces deduce an initializer_list, so both entries must have the same type.
        auto textures = {Texture::FromColors(2, 2, px), Texture::White()};
        GameObject* root = GameObject::Create("Units");
        int i = 0;
        for (const auto& texture : textures) {
            auto sprite = Sprite::Create(texture, {0, 0, float(texture->Width()), float(texture->Height())}, {0.5f, 0.5f},
                                         float(texture->Width()) * 4);
            // The index i runs on across both textures, so the second half continues the grid
            // instead of covering the first.
            for (int k = 0; k < sprites / 2; ++k, ++i) {
                GameObject* o = GameObject::Create("S", root);
                // Rows of 60: for 3,000 sprites x runs from -8.5 to about 8.6 and y from -4.5 to
                // about 4.3.
                o->transform.SetPosition({-8.5f + (i % 60) * 0.29f, -4.5f + (i / 60) * 0.18f, 0});
                o->transform.SetRotation(float(i % 360));
                auto* r = o->AddComponent<SpriteRenderer>();
                r->sprite = sprite;
                // Since 7 and 8 share no factor, the orders run 0, 7, 6, 5 and so on, using all
                // eight and keeping creation order apart from sorting order.
                r->sortingOrder = (i * 7) % 8;
                r->color = {1, 0.8f, 0.6f, 1};
            }
        }
    }
    ~BusyScene() {
        // The engine goes first, while the virtual clock it ran on is still in force.
        engine.reset();
        Clock::UseReal();
    }
};

void BM_DrawList3000Sprites(benchmark::State& state) {
    BusyScene scene(3000);
    DrawList list;
    for (auto _ : state) {
        SceneRenderer::Build(list);
        benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["items"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_DrawList3000Sprites)->Unit(benchmark::kMillisecond);

void BM_Rasterise3000SpritesHeadless(benchmark::State& state) {
    BusyScene scene(3000);
    // One frame runs before the loop, which then reads that frame's pixels again and again without
    // further updates.
    scene.engine->Step();
    if (!scene.engine->Backend()) {
        state.SkipWithError("no renderer here");
        return;
    }
    CapturedImage image;
    for (auto _ : state) {
        Capture::ReadPixels(image);
        benchmark::DoNotOptimize(image.rgba.data());
    }
}
BENCHMARK(BM_Rasterise3000SpritesHeadless)->Unit(benchmark::kMillisecond);

// Its update is a single addition, so the measured time is mostly the cost of reaching each
// component.
class Busy : public Component {
public:
    float value = 0.0f;
    void Update() override { value += 1.0f; }
};

void BM_UpdatePass10000Components(benchmark::State& state) {
    Log::SetQuiet(true);
    Clock::UseVirtual(1704067200.0);
    {
        // The inner block destroys the engine before the real clock returns.
        Engine engine;
        for (int i = 0; i < 100; ++i) {
            GameObject* o = GameObject::Create("O");
            for (int k = 0; k < 100; ++k) o->AddComponent<Busy>();
        }
        // The first frame after creation stays out of the timing.
        engine.Step();
        // A whole frame with nothing drawn: the update pass dominates.
        for (auto _ : state) engine.Step();
    }
    Clock::UseReal();
}
BENCHMARK(BM_UpdatePass10000Components)->Unit(benchmark::kMillisecond);

}  // namespace
