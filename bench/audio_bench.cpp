/*
 * Times the sound work: composing the calm and the battle song, making every effect and its clip,
 * and mixing a block of 16 voices. The song and effect benchmarks build their sound anew in each
 * iteration, whereas the mixer benchmark sets up its voices once and times only the volume changes
 * and the mix.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "audio/composer.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "platform/audio_clip.h"
#include "platform/audio_mixer.h"
#include "world/seeded_random.h"

namespace qv {
namespace {

void BM_ComposeCalm(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Composer::Calm(Music::Rate));
}
BENCHMARK(BM_ComposeCalm)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ComposeBattle(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Composer::Battle(Music::Rate));
}
BENCHMARK(BM_ComposeBattle)->Unit(benchmark::kMillisecond)->Iterations(5);

// What Sound::Init spends on the effects: the fourteen recipes and their clips.
void BM_SynthesiseEffects(benchmark::State& state) {
    for (auto _ : state) {
        // Seeding inside the loop starts the recipes from the same random state in each iteration,
        // so the runs do equal work.
        SeededRandom rng(7);
        for (int i = 0; i < SfxCount; ++i) {
            ClipRef clip = AudioClip::Create(SfxDefs[i].name, Sound::Make(static_cast<Sfx>(i), rng), Sound::Rate);
            benchmark::DoNotOptimize(clip);
        }
    }
}
BENCHMARK(BM_SynthesiseEffects)->Unit(benchmark::kMillisecond);

// One device callback: 1,024 stereo frames at 48 kHz from 16 voices, two
// songs at 22,050 Hz and fourteen effects at 44,100 Hz, all gliding in volume.
void BM_MixerCallback16Voices(benchmark::State& state) {
    AudioMixer mixer(48000);
    // The same 44,100 samples last two seconds as the song and one second as the effect.
    std::vector<float> tone(44100);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.05f * std::sin(0.05f * static_cast<float>(i));
    const ClipRef song = AudioClip::Create("song", tone, 22050);
    const ClipRef effect = AudioClip::Create("effect", tone, 44100);
    std::vector<int> sources;
    for (int i = 0; i < 16; ++i) {
        const int s = mixer.AddSource();
        mixer.SetClip(s, i < 2 ? song : effect);
        // Without looping, an effect would run out after about 47 blocks of 1,024 frames at 48
        // kHz, and later iterations would mix fewer voices.
        mixer.SetLoop(s, true);
        mixer.Play(s);
        sources.push_back(s);
    }
    std::vector<float> out(2 * 1024);
    float volume = 0.5f;
    for (auto _ : state) {
        // Steps from 0.5 to just past 0.9 and starts over, so each block gets a volume different
        // from the last.
        volume = volume > 0.9f ? 0.5f : volume + 0.01f;
        for (int s : sources) mixer.SetVolume(s, volume);
        mixer.Mix(out.data(), 1024, 2);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixerCallback16Voices)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
