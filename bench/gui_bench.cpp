#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ui.h"
#include "platform/capture.h"
#include "platform/clock.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/text.h"

namespace qv {
namespace {

// A busy screen: 300 labels and 60 buttons with rich text, drawn with the kit.
class BusyScreen : public Component {
public:
    std::vector<std::string> labels;
    std::vector<std::string> buttons;
    int clicks = 0;

    BusyScreen() {
        for (int i = 0; i < 300; ++i) labels.push_back("Gold " + std::to_string(1000 + i * 37) + "  ·  Harbor " + std::to_string(i));
        for (int i = 0; i < 60; ++i)
            buttons.push_back("<b>Attack</b>  (<color=#ffd060>" + std::to_string(i) + "</color>)");
    }
    void OnGui() override {
        Ui::Begin();
        const float bar = Ui::Bar();
        for (int i = 0; i < 300; ++i) {
            const Rect r{static_cast<float>(i % 6) * 210.0f, static_cast<float>(i / 6) * 14.0f, 200.0f, 0.4f * bar};
            Gui::Label(r, labels[i], i % 3 == 0 ? Ui::Small() : Ui::Label());
        }
        for (int i = 0; i < 60; ++i) {
            const Rect r{static_cast<float>(i % 10) * 126.0f, 560.0f + static_cast<float>(i / 10) * 26.0f, 120.0f, 24.0f};
            if (Ui::Btn(r, buttons[i])) ++clicks;
        }
    }
};

struct BenchApp {
    std::unique_ptr<Engine> engine;
    BusyScreen* screen = nullptr;
    BenchApp() {
        Log::SetQuiet(true);
        Clock::UseVirtual(1.7e9);
        std::string error;
        if (!Gui::Start(&error)) Log::Exception(error);
        Ui::Reset();
        engine = std::make_unique<Engine>();
        screen = GameObject::Create("screen")->AddComponent<BusyScreen>();
    }
};

// One whole frame once every text is cached: all GUI passes (layout, layout,
// repaint) of 300 labels and 60 buttons, plus the engine's own frame steps.
void BM_GuiFrameCached(benchmark::State& state) {
    BenchApp app;
    app.engine->Step();  // lays out and rasterises every text once
    const auto rasterised = Text::Rasterised();
    for (auto _ : state) app.engine->Step();
    state.counters["items"] = static_cast<double>(DrawList::Last().items.size());
    state.counters["new_rasters"] = static_cast<double>(Text::Rasterised() - rasterised);
}
BENCHMARK(BM_GuiFrameCached)->Unit(benchmark::kMicrosecond);

// The same frame with a press and a release: two more layout events and the input events.
void BM_GuiFrameCachedWithTap(benchmark::State& state) {
    BenchApp app;
    app.engine->Step();
    for (auto _ : state) {
        Input::InjectPointerDown({5000, 5000});
        Input::InjectPointerUp({5000, 5000});
        app.engine->Step();
    }
}
BENCHMARK(BM_GuiFrameCachedWithTap)->Unit(benchmark::kMicrosecond);

// The first frame of those texts: layout, glyph rasterising and textures for every piece.
void BM_GuiFrameColdTexts(benchmark::State& state) {
    BenchApp app;
    for (auto _ : state) {
        state.PauseTiming();
        Text::Shutdown();
        std::string error;
        Text::Init(&error);
        state.ResumeTiming();
        app.engine->Step();
    }
    state.counters["pieces"] = static_cast<double>(DrawList::Last().OfKind(DrawKind::Text).size());
}
BENCHMARK(BM_GuiFrameColdTexts)->Unit(benchmark::kMillisecond);

// The frame's draw list turned into pixels by the renderer (what a capture costs).
void BM_GuiFramePixels(benchmark::State& state) {
    BenchApp app;
    app.engine->Step();
    CapturedImage image;
    for (auto _ : state) benchmark::DoNotOptimize(Capture::ReadPixels(image));
}
BENCHMARK(BM_GuiFramePixels)->Unit(benchmark::kMillisecond);

// A label of a megabyte of words (a stored clan name, say) laid out cold,
// wrapped to a 200-pixel label and on one line: linear in its length.
void BM_LayoutMegabyteOfWords(benchmark::State& state) {
    Log::SetQuiet(true);
    std::string error;
    Text::Init(&error);
    std::string text;
    while (text.size() < 1024 * 1024) text += "Brine Baron's ";
    TextFormat format;
    format.fontSize = 20;
    format.wordWrap = state.range(0) == 1;
    int round = 0;
    for (auto _ : state) {
        text[0] = static_cast<char>('A' + round++ % 26);  // never a cached layout
        benchmark::DoNotOptimize(Text::Layout(text, format, 200.0f));
        state.PauseTiming();
        Text::BeginFrame();
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(Text::Layout(text, format, 200.0f)->lines.size());
}
BENCHMARK(BM_LayoutMegabyteOfWords)->Arg(0)->Arg(1)->ArgName("wrap")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qv
