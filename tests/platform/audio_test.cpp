/*
 * Plays small computed clips and compares the mixed samples, voice positions and voice lists with
 * values worked out by hand. The mixer tests own an AudioMixer and pull frames from it with Mix,
 * so positions move by exactly the frames asked for. The source tests use the process-wide mixer
 * behind Audio, which the virtual clock moves on when no device is open. The device test starts a
 * voice on that shared mixer before Audio::Init and expects it to outlive Audio::Shutdown.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_clip.h"
#include "platform/audio_listener.h"
#include "platform/audio_mixer.h"
#include "platform/audio_source.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/scene.h"

namespace qv {
namespace {

// Sample i holds slope x i, so reading between samples linearly gives slope x position. Each
// output value thus reveals the exact place in the clip that it was read from.
ClipRef Ramp(int n, int rate, float slope) {
    std::vector<float> s(n);
    for (int i = 0; i < n; ++i) s[i] = slope * static_cast<float>(i);
    return AudioClip::Create("ramp", std::move(s), rate);
}

ClipRef Constant(const char* name, int n, int rate, float value) { return AudioClip::Create(name, std::vector<float>(n, value), rate); }

// The buffer starts at 99, far outside the values used here, so a frame that Mix skipped or added
// to instead of overwriting shows up at once.
std::vector<float> MixMono(AudioMixer& mixer, int frames) {
    std::vector<float> out(frames, 99.0f);
    mixer.Mix(out.data(), frames, 1);
    return out;
}

TEST(AudioClipTest, KeepsNameRateAndLengthAndRefusesBadInput) {
    // 48,510 samples at 44,100 per second last 1.1 s, the length checked below.
    const ClipRef clip = AudioClip::Create("Bell", std::vector<float>(48510, 0.5f), 44100);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "Bell");
    EXPECT_EQ(clip->Samples(), 48510);
    EXPECT_EQ(clip->Frequency(), 44100);
    EXPECT_FLOAT_EQ(clip->Length(), 1.1f);

    EXPECT_EQ(AudioClip::Create("x", {1.0f}, 0), nullptr);
    // A rate of zero refuses the clip outright, but samples that are not finite are replaced by 0
    // and the clip is still made, with its good samples untouched.
    const ClipRef bad = AudioClip::Create("nan", {NAN, INFINITY, 0.25f}, 100);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->Data()[0], 0.0f);
    EXPECT_EQ(bad->Data()[1], 0.0f);
    EXPECT_EQ(bad->Data()[2], 0.25f);
}

// Output frame f reads the clip at f x clipRate / outRate, between samples linearly.
TEST(AudioMixerTest, ResamplesEachClipToTheOutputRate) {
    struct Case {
        int clipRate;
        int outRate;
    };
    for (const Case c : {Case{22050, 44100}, Case{44100, 48000}, Case{44100, 44100}, Case{48000, 44100}}) {
        SCOPED_TRACE(testing::Message() << c.clipRate << " -> " << c.outRate);
        AudioMixer mixer(c.outRate);
        const int s = mixer.AddSource();
        // 4,000 samples are enough for every case: at 48,000 -> 44,100 the last of the 2,000
        // output frames reads near sample 2,176, so the clip does not end early.
        mixer.SetClip(s, Ramp(4000, c.clipRate, 0.0002f));
        mixer.Play(s);
        const std::vector<float> out = MixMono(mixer, 2000);
        for (int f = 0; f < 2000; f += 37) {
            const double at = static_cast<double>(f) * c.clipRate / c.outRate;
            EXPECT_NEAR(out[f], 0.0002 * at, 1e-5) << "frame " << f;
        }
    }
}

TEST(AudioMixerTest, EveryChannelGetsTheMonoMix) {
    AudioMixer mixer(100);
    const int s = mixer.AddSource();
    mixer.SetClip(s, Ramp(10, 100, 0.1f));
    mixer.Play(s);
    // Ten frames of two channels take 20 floats, interleaved: frame f fills places 2f and 2f + 1.
    std::vector<float> out(20);
    mixer.Mix(out.data(), 10, 2);
    for (int f = 0; f < 10; ++f) {
        EXPECT_FLOAT_EQ(out[2 * f], 0.1f * f);
        EXPECT_FLOAT_EQ(out[2 * f + 1], 0.1f * f);
    }
}

TEST(AudioMixerTest, LoopRunsOnAcrossTheSeamWithoutAGap) {
    const std::vector<float> samples = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    // At the clip's own rate the loop repeats the samples exactly.
    AudioMixer same(100);
    int s = same.AddSource();
    same.SetClip(s, AudioClip::Create("loop", samples, 100));
    same.SetLoop(s, true);
    same.Play(s);
    // 23 frames are four full rounds of five samples plus three, so the position must end at 3.0
    // within the clip instead of growing past its length.
    std::vector<float> out = MixMono(same, 23);
    for (int f = 0; f < 23; ++f) EXPECT_FLOAT_EQ(out[f], samples[f % 5]) << f;
    EXPECT_TRUE(same.IsPlaying(s));
    EXPECT_DOUBLE_EQ(same.Position(s), 3.0);

    // At twice the rate the half-step after the last sample lies between it and the first.
    AudioMixer twice(200);
    s = twice.AddSource();
    twice.SetClip(s, AudioClip::Create("loop", samples, 100));
    twice.SetLoop(s, true);
    twice.Play(s);
    out = MixMono(twice, 12);
    // Each output frame moves half a sample. Frame 8 reads at 4.0, the last sample; frame 9 at
    // 4.5, giving (0.5 + 0.1) / 2 = 0.3; frame 10 is back at the first sample; frame 11 reads at
    // 0.5, giving 0.15.
    EXPECT_NEAR(out[8], 0.5f, 1e-6);
    EXPECT_NEAR(out[9], (0.5f + 0.1f) / 2, 1e-6);
    EXPECT_NEAR(out[10], 0.1f, 1e-6);
    EXPECT_NEAR(out[11], 0.15f, 1e-6);
}

TEST(AudioMixerTest, OneOffClipEndsAndStops) {
    AudioMixer mixer(100);
    const int s = mixer.AddSource();
    mixer.SetClip(s, Constant("c", 4, 100, 0.5f));
    mixer.Play(s);
    const std::vector<float> out = MixMono(mixer, 8);
    // The last sample sounds for its full frame, and the rest of the buffer is filled with silence
    // once the voice has ended.
    const std::vector<float> expected = {0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_EQ(out, expected);
    EXPECT_FALSE(mixer.IsPlaying(s));
    EXPECT_TRUE(mixer.Voices().empty());
}

TEST(AudioMixerTest, OneShotsOverlapWithTheirOwnGainsAndTheSourceVolume) {
    AudioMixer mixer(100);
    const int s = mixer.AddSource();
    mixer.SetVolume(s, 0.8f);
    mixer.PlayOneShot(s, Constant("a", 6, 100, 0.25f), 0.5f);
    std::vector<float> out = MixMono(mixer, 2);
    // Sample, source volume and the shot's own gain multiply: 0.25 x 0.8 x 0.5 = 0.1.
    EXPECT_FLOAT_EQ(out[1], 0.25f * 0.8f * 0.5f);
    // A second start of the same clip does not cut the first.
    mixer.PlayOneShot(s, Constant("a", 6, 100, 0.25f), 1.0f);
    EXPECT_EQ(mixer.OneShotsPlaying(s), 2);
    out = MixMono(mixer, 6);
    // The first shot has used two of its six frames, so both sound for four more frames at 0.1 +
    // 0.2 = 0.3. After that the second is alone at 0.2 for its last two.
    for (int f = 0; f < 4; ++f) EXPECT_FLOAT_EQ(out[f], 0.25f * 0.8f * 0.5f + 0.25f * 0.8f * 1.0f) << f;
    for (int f = 4; f < 6; ++f) EXPECT_FLOAT_EQ(out[f], 0.25f * 0.8f * 1.0f) << f;
    EXPECT_EQ(mixer.OneShotsPlaying(s), 0);
    // The main voice never carried the one-shots.
    EXPECT_FALSE(mixer.IsPlaying(s));

    const std::vector<AudioMixer::Voice> none = mixer.Voices();
    EXPECT_TRUE(none.empty());
    mixer.PlayOneShot(s, Constant("b", 6, 100, 0.25f), 0.5f);
    const std::vector<AudioMixer::Voice> voices = mixer.Voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, "b");
    EXPECT_TRUE(voices[0].oneShot);
    // The reported gain is source volume times shot gain, 0.8 x 0.5, without the sample value.
    EXPECT_FLOAT_EQ(voices[0].gain, 0.4f);
    mixer.Stop(s);
    EXPECT_EQ(mixer.OneShotsPlaying(s), 0);
}

TEST(AudioMixerTest, WhenEveryOneShotSlotIsTakenTheOldestMakesRoom) {
    AudioMixer mixer(100);
    const int s = mixer.AddSource();
    // No frames are mixed in this test, so no shot can end by itself, and the extra start has to
    // push one out. Voices lists the oldest first, hence "first" is gone from the front.
    for (int i = 0; i < AudioMixer::MaxOneShots; ++i) mixer.PlayOneShot(s, Constant(i == 0 ? "first" : "other", 50, 100, 0.0f), 1.0f);
    mixer.PlayOneShot(s, Constant("newest", 50, 100, 0.0f), 1.0f);
    const std::vector<AudioMixer::Voice> voices = mixer.Voices();
    ASSERT_EQ(static_cast<int>(voices.size()), AudioMixer::MaxOneShots);
    EXPECT_EQ(voices.front().clip, "other");
    EXPECT_EQ(voices.back().clip, "newest");
}

TEST(AudioMixerTest, SilentVoiceMovesOnAndListenerVolumeScalesTheMix) {
    AudioMixer mixer(100);
    const int s = mixer.AddSource();
    mixer.SetClip(s, Constant("c", 1000, 50, 0.5f));
    mixer.SetVolume(s, 0.0f);
    mixer.Play(s);
    std::vector<float> out = MixMono(mixer, 100);
    for (float v : out) EXPECT_EQ(v, 0.0f);
    // A clip at 50 samples per second moves half a sample per output frame at 100, so 100 silent
    // frames still reach position 50.
    EXPECT_DOUBLE_EQ(mixer.Position(s), 50.0);
    EXPECT_TRUE(mixer.IsPlaying(s));

    // A volume step glides across the next pass instead of jumping.
    mixer.SetVolume(s, 1.0f);
    out = MixMono(mixer, 10);
    // Over ten frames the gain climbs from the old volume by a tenth each: frame 0 is still silent
    // and frame 9 reaches 0.45. Full volume comes with the pass after.
    for (int f = 0; f < 10; ++f) EXPECT_NEAR(out[f], 0.5f * f / 10.0f, 1e-6) << f;
    mixer.SetMasterVolume(0.5f);
    // This pass carries the glide from 1.0 down to 0.5 and is thrown away; the next one is steady
    // at 0.5 x 0.5 = 0.25.
    MixMono(mixer, 10);
    out = MixMono(mixer, 10);
    for (float v : out) EXPECT_FLOAT_EQ(v, 0.25f);
    EXPECT_FLOAT_EQ(mixer.MasterVolume(), 0.5f);

    // The null backend's advance moves voices the same way, silently.
    mixer.Advance(1000);
    EXPECT_DOUBLE_EQ(mixer.Position(s), 65.0 + 500.0);  // 100 + 10 + 10 + 10 frames mixed at half a sample each
    // Another 500 samples would lead to 1,065, beyond the clip's 1,000, so the voice ends here.
    mixer.Advance(1000);
    EXPECT_FALSE(mixer.IsPlaying(s));
}

// Stresses the mixer from two threads, with clips taken away, voices stopped and sources replaced
// in the middle of mixing. No sample values are compared, as the interleaving differs from run to
// run.
TEST(AudioMixerTest, MainThreadChangesWhileTheAudioThreadMixes) {
    AudioMixer mixer(44100);
    const ClipRef clip = Constant("c", 4410, 44100, 0.01f);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> out(2 * 512);
        while (!done) mixer.Mix(out.data(), 512, 2);
    });
    std::vector<int> sources;
    for (int i = 0; i < 8; ++i) sources.push_back(mixer.AddSource());
    for (int round = 0; round < 300; ++round) {
        const int s = sources[round % 8];
        mixer.SetClip(s, round % 3 == 0 ? nullptr : clip);
        mixer.SetLoop(s, round % 2 == 0);
        mixer.Play(s);
        mixer.PlayOneShot(s, clip, 0.5f);
        mixer.SetVolume(s, (round % 10) / 10.0f);
        if (round % 7 == 0) mixer.Stop(s);
        if (round % 97 == 0) {
            mixer.RemoveSource(s);
            sources[round % 8] = mixer.AddSource();
        }
    }
    // The mixing loop ends only when this flag is set, so setting it must come before the join,
    // which would otherwise wait forever.
    done = true;
    audio.join();
    for (const AudioMixer::Voice& v : mixer.Voices()) EXPECT_GE(v.source, 0);
}

class NullBackendTest : public testing::Test {
protected:
    void SetUp() override {
        Clock::UseVirtual(1.7e9, 0.5);
        Audio::Init(true);
    }
    // Clears the scene while audio is still up, so that its sources can give their slots back, and
    // then restores the volume and clock that other tests share.
    void TearDown() override {
        Scene::Clear();
        AudioListener::SetVolume(1.0f);
        Audio::Shutdown();
        Clock::UseReal();
    }
};

TEST_F(NullBackendTest, SourcesKeepTheirStateAndMoveOnWithTheClock) {
    EXPECT_FALSE(Audio::HasDevice());
    GameObject* host = GameObject::Create("host");
    auto* source = host->AddComponent<AudioSource>();
    EXPECT_FALSE(source->IsPlaying());
    source->SetClip(Constant("song", 44100, 44100, 0.1f));  // one second
    source->SetLoop(true);
    source->SetVolume(0.0f);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Clock::AdvanceFrame();  // 0.5 s
    EXPECT_EQ(source->TimeSamples(), 22050);
    EXPECT_FLOAT_EQ(source->Time(), 0.5f);
    // 0.5 s plus 0.75 s is 1.25 s into a one-second loop, so the position wraps to 0.25 s, which
    // is 11,025 samples.
    Clock::Advance(0.75);
    EXPECT_EQ(source->TimeSamples(), 11025);
    EXPECT_TRUE(source->IsPlaying());

    source->PlayOneShot(Constant("shot", 4410, 44100, 0.1f), 0.5f);
    EXPECT_EQ(source->OneShotsPlaying(), 1);
    // The shot holds 4,410 samples, 0.1 s, so moving on by 0.2 s takes it past its end.
    Clock::Advance(0.2);
    EXPECT_EQ(source->OneShotsPlaying(), 0);

    AudioListener::SetVolume(0.0f);
    EXPECT_EQ(AudioListener::Volume(), 0.0f);
    AudioListener::SetVolume(1.0f);

    // A destroyed source falls silent and gives its slot back.
    host->Destroy();
    Scene::FreeDestroyed();
    EXPECT_TRUE(Audio::Mixer().Voices().empty());
}

// The desktop path: SDL's dummy driver stands in for a sound card here.
TEST(AudioDeviceTest, OpensAndClosesTheDeviceKeepingTheVoices) {
    // The last argument, 0, keeps a driver that the environment already names.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int s = Audio::Mixer().AddSource();
    Audio::Mixer().SetClip(s, Constant("c", 441000, 44100, 0.1f));
    // Looping keeps the voice from running out, however long the device stays open, so the check
    // after Shutdown does not depend on timing.
    Audio::Mixer().SetLoop(s, true);
    Audio::Mixer().Play(s);
    Audio::Init(false);
    if (!Audio::HasDevice()) GTEST_SKIP() << "no audio driver";
    EXPECT_GT(Audio::Mixer().OutputRate(), 0);
    Audio::Shutdown();
    EXPECT_FALSE(Audio::HasDevice());
    EXPECT_TRUE(Audio::Mixer().IsPlaying(s));
    Audio::Mixer().RemoveSource(s);
}

}  // namespace
}  // namespace qv
