/*
 * Exercises the effect synthesiser and player through its static interface, from clip creation and
 * playback to the stored sound mode. The fixture puts the clock, mixer, preferences and music
 * renderer in a known state, and a test then calls Init on a fresh host object, moves a hand-set
 * time and reads the mixer's voices. Clip contents are checked in three ways: formulas worked out
 * again beside the assertions, a second run of Make from the same seed, and a table of reference
 * samples. Sound, Music, Prefs and the listener volume are shared by the whole process, so set-up
 * and tear-down must both reset them.
 */
#include "audio/sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/music.h"
#include "platform/audio.h"
#include "platform/audio_listener.h"
#include "platform/audio_source.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "world/seeded_random.h"

namespace qv {
namespace {

constexpr float TwoPi = 6.2831855f;

class SoundTest : public testing::Test {
protected:
    // The virtual clock comes before the audio start so that voices don't age in real time. The
    // time callback is installed after Reset, the same order the gap test repeats for each of its
    // cases.
    void SetUp() override {
        Clock::UseVirtual(1.7e9);
        Audio::Init(true);
        Prefs::OpenInMemory();
        Sound::Reset();
        // Only the request is recorded and an empty task is returned, so no music is synthesised
        // and the tests stay quick, while the order of requests can still be checked.
        Music::SetRenderer([this](Track track) {
            renders.push_back(track);
            return Task<std::vector<float>>();  // still rendering
        });
        // The lambda reads the field at each call, so a test moves the sound time simply by
        // assigning to it.
        Sound::SetClock([this] { return now; });
    }
    // The scene goes first, while the audio it uses is still up. The renderer lambda holds a
    // pointer to this fixture and has to be dropped before the fixture dies. The listener volume
    // is static and a muting test would otherwise leave it at 0 for the next one.
    void TearDown() override {
        Scene::Clear();
        Sound::Reset();
        Music::SetRenderer(nullptr);
        Prefs::Close();
        AudioListener::SetVolume(1.0f);
        Audio::Shutdown();
        Clock::UseReal();
    }

    // Hands the host back so that a test can check which components Init attached to it.
    GameObject* InitOnNewHost() {
        GameObject* host = GameObject::Create("Quillaven");
        Sound::Init(host);
        return host;
    }

    // One-shots of the clip now sounding (the virtual clock stands still, so none ends).
    static int Sounding(const std::string& clip) {
        // The condition counts as 0 or 1 per voice. Voices that aren't one-shots are left out even
        // if their clip name matches.
        int n = 0;
        for (const AudioMixer::Voice& v : Audio::Mixer().Voices()) n += v.oneShot && v.clip == clip;
        return n;
    }

    // Seconds on the unscaled time line that Play measures its gaps on.
    float now = 0.0f;
    // Tracks in the order their rendering was requested.
    std::vector<Track> renders;
};

// Null before Init and a filled clip after it are both part of the contract. The clips are
// mono-sized here: the sample count is the length in seconds times 44100.
TEST_F(SoundTest, InitMakesTheFourteenClipsNamedAndSizedAtTheEffectsRate) {
    struct Case {
        Sfx sfx;
        const char* name;
        // For example, the Click lasts 0.04 s, so 0.04 x 44100 = 1764.
        int samples;
    };
    const Case cases[] = {
        {Sfx::Cannon, "Cannon", 19845}, {Sfx::Harpoon, "Harpoon", 8820}, {Sfx::Bell, "Bell", 48510},
        {Sfx::Sink, "Sink", 22050},     {Sfx::Hit, "Hit", 15435},         {Sfx::Roar, "Roar", 61740},
        {Sfx::Click, "Click", 1764},    {Sfx::Upgrade, "Upgrade", 17640}, {Sfx::Coin, "Coin", 13230},
        {Sfx::Pearl, "Pearl", 30870},   {Sfx::Fanfare, "Fanfare", 70560}, {Sfx::Defeat, "Defeat", 74970},
        {Sfx::Whoosh, "Whoosh", 26460}, {Sfx::Chest, "Chest", 44100},
    };
    EXPECT_EQ(Sound::ClipOf(Sfx::Bell), nullptr);
    InitOnNewHost();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClipRef clip = Sound::ClipOf(c.sfx);
        // Stops the test here on a missing clip, because the following lines dereference it.
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Name(), c.name);
        EXPECT_EQ(clip->Samples(), c.samples);
        EXPECT_EQ(clip->Frequency(), 44100);
        float peak = 0.0f;
        for (float v : clip->Data()) peak = std::max(peak, std::fabs(v));
        // The lower bound catches a silent clip and the upper one a runaway sum. Peaks a little
        // over 1.0 are accepted.
        EXPECT_GT(peak, 0.01f);
        EXPECT_LT(peak, 1.5f);
    }
}

// A camera with a listener already exists, so Init must reuse it instead of adding a second one to
// the host.
TEST_F(SoundTest, InitSetsUpTheSceneOnceAndStartsTheMusic) {
    GameObject* ears = GameObject::Create("Main Camera");
    ears->AddComponent<AudioListener>();
    // Stored before Init, so the listener volume of 0 further down shows that Init applies the
    // saved mode and doesn't wait for a button press.
    Prefs::SetInt("muted", 1);
    GameObject* host = InitOnNewHost();
    EXPECT_TRUE(Sound::IsInitialized());
    EXPECT_EQ(Scene::FindObjectsOfType<AudioListener>().size(), 1u);
    ASSERT_NE(Sound::Source(), nullptr);
    EXPECT_EQ(&Sound::Source()->gameObject, host);
    EXPECT_FALSE(Sound::Source()->IsPlaying());
    EXPECT_EQ(AudioListener::Volume(), 0.0f);
    ASSERT_NE(Music::I, nullptr);
    EXPECT_EQ(&Music::I->gameObject, host);
    // Both tracks are requested straight away, Calm first, although the renderer has delivered
    // neither.
    EXPECT_EQ(renders, (std::vector<Track>{Track::Calm, Track::Battle}));

    // A second call changes nothing.
    Sound::Init(host);
    EXPECT_EQ(host->GetComponents<AudioSource>().size(), 3u);  // effects, and the music's two
    EXPECT_EQ(renders.size(), 2u);
}

// The counterpart of the camera case: with no listener in the scene, the host gets one. Nothing is
// stored, so the mode reads as 0 and the volume is full.
TEST_F(SoundTest, InitAddsAListenerWhenTheSceneHasNone) {
    GameObject* host = InitOnNewHost();
    EXPECT_NE(host->GetComponent<AudioListener>(), nullptr);
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
}

// Neither a valid effect nor a value beyond the fourteen table rows may start a voice or create a
// source while there is no host.
TEST_F(SoundTest, PlayBeforeInitDoesNothing) {
    Sound::Play(Sfx::Click, 1.0f);
    Sound::Play(static_cast<Sfx>(99), 1.0f);
    EXPECT_TRUE(Audio::Mixer().Voices().empty());
    EXPECT_EQ(Sound::Source(), nullptr);
}

// Requests at the given unscaled times; a repeat sooner than the minimum gap
// after the last start is dropped and does not move that start.
TEST_F(SoundTest, MinimumGapsDropRepeatsOnUnscaledTime) {
    struct Case {
        const char* what;
        Sfx sfx;
        std::vector<float> times;
        int plays;
    };
    std::vector<float> clicks;
    // Eleven requests from 0.00 to 0.20 s. Those 0.02 s after a start are dropped and those 0.04 s
    // after it sound, which leaves 0.00, 0.04, 0.08, 0.12, 0.16 and 0.20: six plays.
    for (int i = 0; i <= 10; ++i) clicks.push_back(static_cast<float>(i) * 0.02f);
    // The bell row proves that a dropped request doesn't restart the wait: 10.17 is refused and
    // 10.18 is accepted because it is measured from 10.0, not from 0.01 s earlier. The roar rows
    // fix the boundary as inclusive, since exactly 2 s apart plays twice. The fanfare row makes
    // sure that time 0 isn't taken for a repeat of a start that never happened.
    const Case cases[] = {
        {"roar 1.5 s apart", Sfx::Roar, {100.0f, 101.5f}, 1},
        {"roar exactly the gap apart", Sfx::Roar, {100.0f, 102.0f}, 2},
        {"clicks every 0.02 s sound every other time", Sfx::Click, clicks, 6},
        {"the first request right at start-up", Sfx::Fanfare, {0.0f}, 1},
        {"bell just under and at its gap", Sfx::Bell, {10.0f, 10.17f, 10.18f}, 2},
        {"cannon bursts", Sfx::Cannon, {5.0f, 5.05f, 5.07f, 5.1f, 5.14f, 5.2f}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a blank start. Both roar cases begin at 100 s, so a remembered start
        // time or a leftover voice from the first would spoil the count of the second.
        Sound::Reset();
        Sound::SetClock([this] { return now; });
        Scene::Clear();
        InitOnNewHost();
        for (float t : c.times) {
            // Must be set before Play, which asks the clock callback for the current time.
            now = t;
            Sound::Play(c.sfx, 0.5f);
        }
        EXPECT_EQ(Sounding(SfxDefs[static_cast<int>(c.sfx)].name), c.plays);
    }
}

// All effects start at the same instant, which works only if the minimum gap is kept per effect
// and not for the player as a whole.
TEST_F(SoundTest, DifferentEffectsOverlapEachAtItsOwnVolume) {
    InitOnNewHost();
    now = 3.0f;
    // The volumes run from 0.05 for the first effect to 0.70 for the fourteenth, so a gain that
    // ended up on the wrong voice would show.
    for (int i = 0; i < SfxCount; ++i) Sound::Play(static_cast<Sfx>(i), 0.05f * static_cast<float>(i + 1));
    const std::vector<AudioMixer::Voice> voices = Audio::Mixer().Voices();
    // Guards the indexing below, which also relies on voices being listed in the order they were
    // started.
    ASSERT_EQ(voices.size(), static_cast<size_t>(SfxCount));
    for (int i = 0; i < SfxCount; ++i) {
        EXPECT_EQ(voices[i].clip, SfxDefs[i].name);
        EXPECT_TRUE(voices[i].oneShot);
        EXPECT_FLOAT_EQ(voices[i].gain, 0.05f * static_cast<float>(i + 1));
    }
    EXPECT_FALSE(Sound::Source()->IsPlaying());  // one-shots only
}

// Stored value -> what the accessors read and where the button goes next.
TEST_F(SoundTest, ModeIsReadFromTheStoreEveryTime) {
    struct Case {
        int stored;
        bool muted;
        bool musicOff;
        const char* icon;
        int next;
        const char* nextName;
    };
    // The button goes 0 to 2 to 1 and back to 0. Values outside that cycle, such as 7 and -3, are
    // not muted but do count as music off; they show the mute icon and lead back to 0.
    const Case cases[] = {
        {0, false, false, "icon_sound", 2, "Music off"},
        {2, false, true, "icon_nomusic", 1, "All sound off"},
        {1, true, true, "icon_mute", 0, "Sound + music"},
        {7, false, true, "icon_mute", 0, "Sound + music"},
        {-3, false, true, "icon_mute", 0, "Sound + music"},
    };
    EXPECT_EQ(Sound::Mode(), 0);  // nothing stored
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Written straight to the store, behind the back of Sound, so a cached mode would fail the
        // next lines.
        Prefs::SetInt("muted", c.stored);
        EXPECT_EQ(Sound::Mode(), c.stored);
        EXPECT_EQ(Sound::Muted(), c.muted);
        EXPECT_EQ(Sound::MusicOff(), c.musicOff);
        EXPECT_STREQ(Sound::ButtonIcon(), c.icon);
        Sound::CycleMode(Vec2{100.0f, 40.0f});
        // The fallback of -99 is no possible mode, so a missing entry can't pass for a written
        // one.
        EXPECT_EQ(Prefs::GetInt("muted", -99), c.next);
        EXPECT_STREQ(Sound::ModeName(c.next), c.nextName);
        // Mode 2 silences the music alone, so the listener stays at full volume; only mode 1 turns
        // it down to 0.
        EXPECT_EQ(AudioListener::Volume(), c.next == 1 ? 0.0f : 1.0f);
    }
}

// Starts with nothing stored, which reads as 0, and presses once more than the cycle is long to
// see it wrap round to 2.
TEST_F(SoundTest, CyclingFromSoundAndMusicAndTheMutedSwitch) {
    struct Step {
        int mode;
        float listener;
        bool musicOff;
    };
    const Step steps[] = {{2, 1.0f, true}, {1, 0.0f, true}, {0, 1.0f, false}, {2, 1.0f, true}};
    for (const Step& s : steps) {
        Sound::CycleMode(Vec2{});
        EXPECT_EQ(Sound::Mode(), s.mode);
        EXPECT_EQ(AudioListener::Volume(), s.listener);
        EXPECT_EQ(Sound::MusicOff(), s.musicOff);
    }
    // The mode is 2 at this point. Muting overwrites it with 1 and unmuting writes 0, so the
    // earlier music-off choice isn't restored.
    Sound::SetMuted(true);
    EXPECT_EQ(Prefs::GetInt("muted", -1), 1);
    EXPECT_TRUE(Sound::Muted());
    EXPECT_EQ(AudioListener::Volume(), 0.0f);
    Sound::SetMuted(false);
    EXPECT_EQ(Prefs::GetInt("muted", -1), 0);
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
}

TEST_F(SoundTest, ModeWritesReachTheDisk) {
    // The process id keeps test runs at the same time out of each other's folder, and clearing it
    // first removes what an aborted run with that id may have left.
    const std::string folder = testing::TempDir() + "sound_mode_test_" + std::to_string(::getpid());
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(Prefs::Open(folder));
    // No explicit save follows, so the value can be read back only if SetMode itself gets it to
    // disk.
    Sound::SetMode(2);
    Prefs::OpenInMemory();  // drops the open store without asking it to save
    ASSERT_TRUE(Prefs::Open(folder));
    EXPECT_EQ(Sound::Mode(), 2);
    Prefs::Close();
    std::filesystem::remove_all(folder);
}

// The seed-7 noise is consumed effect by effect in table order.
TEST_F(SoundTest, NoiseDrawsFollowTheEffectOrder) {
    // Recomputes the opening samples of three noisy effects from one generator. Adding, removing
    // or reordering a draw in an earlier recipe shifts the noise of those after it and fails here.
    InitOnNewHost();
    SeededRandom rng(7);
    // Spreads a draw from 0..1 over -1..1, so 0.5 becomes 0. It uses up one draw.
    const auto noise = [&] { return static_cast<float>(2.0 * rng.Unit() - 1.0); };
    // Relies on Raw advancing the generator by as much as one Unit call does.
    const auto skip = [&](int draws) {
        for (int i = 0; i < draws; ++i) rng.Raw();
    };

    // Cannon's first sample: 130 Hz at full level, the low-pass one step in.
    const float n0 = noise();
    // The sine isn't zero at the first sample because the phase is advanced before it is used. The
    // low-pass starts at 0 and moves 8% of the way to the first noise value.
    const float cannon = (0.8f * std::sin(TwoPi * 130.0f / 44100.0f) + 1.6f * (n0 * 0.08f)) * 0.6f;
    EXPECT_FLOAT_EQ(Sound::ClipOf(Sfx::Cannon)->Data()[0], cannon);

    // Harpoon starts after Cannon's 19,845 draws.
    skip(19845 - 1);
    // The skip is one short of Cannon's length because its first draw was already taken above. The
    // phase is summed up sample by sample, since the pitch changes all the time.
    float phase = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float t = static_cast<float>(i) / 44100.0f;
        const float n = noise();
        // The pitch falls from 250 + 1200 = 1450 Hz at the start towards 250 Hz. Multiplying the
        // current pitch by the time instead would bend the wave differently.
        phase += TwoPi * (250.0f + 1200.0f * std::exp(-14.0f * t)) / 44100.0f;
        const float v = std::exp(-18.0f * t) * (0.5f * std::sin(phase) + std::exp(-40.0f * t) * 0.25f * n) * 0.5f;
        EXPECT_FLOAT_EQ(Sound::ClipOf(Sfx::Harpoon)->Data()[i], v) << i;
    }

    // Whoosh follows Roar; Bell, Click, Upgrade, Coin, Pearl, Fanfare and Defeat draw nothing.
    skip(8820 - 3 + 22050 + 15435 + 61740);
    // The skip covers the 8817 Harpoon draws left after the three above, then one draw per sample
    // for Sink, Hit and Roar. The two filter states start at rest.
    float a = 0.0f;
    float b = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float t = static_cast<float>(i) / 44100.0f;
        const float s = std::sin(3.1415927f * t / 0.6f);
        // The filter opens and closes with the loudness: the factor is 0.02 at both ends and 0.25
        // in the middle, at 0.3 s, where the half sine reaches 1.
        const float k = 0.02f + 0.23f * s;
        a += (noise() - a) * k;
        // Uses the value just updated on the line before, so the two steps can't be swapped. The
        // difference of a quick and a slow follower leaves a band of the noise.
        b += k * (a - b) * 0.3f;
        EXPECT_FLOAT_EQ(Sound::ClipOf(Sfx::Whoosh)->Data()[i], s * (a - b) * 0.7f) << i;
    }

    // A fresh generator gives the same clips: the same effects on every start.
    SeededRandom again(7);
    // One generator runs through all effects in table order, as the noise of each depends on how
    // much the earlier ones drew.
    for (int i = 0; i < SfxCount; ++i) {
        const std::vector<float> made = Sound::Make(static_cast<Sfx>(i), again);
        const auto data = Sound::ClipOf(static_cast<Sfx>(i))->Data();
        // Compares bit for bit, with no tolerance, and the four-iterator form also fails on a
        // different length.
        EXPECT_TRUE(std::equal(made.begin(), made.end(), data.begin(), data.end())) << SfxDefs[i].name;
    }
}

// Loudest absolute sample from the first time up to, but not including, the second, both in
// seconds. For the bell, 1.0 to 1.1 covers 44100 to 48509, its last sample. There is no bounds
// check, so the window must lie within the clip; an empty window gives 0.
float MaxAbs(std::span<const float> d, float from, float to) {
    float m = 0.0f;
    for (int i = static_cast<int>(from * 44100.0f); i < static_cast<int>(to * 44100.0f); ++i) m = std::max(m, std::fabs(d[i]));
    return m;
}

TEST_F(SoundTest, TonalRecipesSoundWhereAndAsLoudAsWritten) {
    InitOnNewHost();
    const auto click = Sound::ClipOf(Sfx::Click)->Data();
    // Sample 0 is left out because its sine is zero whatever the constants are. 1763 is the last
    // one, where the linear fade is almost finished.
    for (int i : {1, 200, 1000, 1763}) {
        const float t = static_cast<float>(i) / 44100.0f;
        EXPECT_FLOAT_EQ(click[i], std::sin(TwoPi * 1400.0f * t) * (1.0f - t / 0.04f) * 0.3f) << i;
    }

    // Upgrade: 660 Hz dying away, then at 0.12 s 990 Hz at full level again.
    const auto upgrade = Sound::ClipOf(Sfx::Upgrade)->Data();
    // The window stops just short of the second note. It holds several 660 Hz cycles, so its peak
    // lies close to the envelope at its start: 0.35 x exp(-1.035), about 0.124.
    EXPECT_NEAR(MaxAbs(upgrade, 0.115f, 0.1199f), 0.35f * std::exp(-9.0f * 0.115f), 0.002f);
    // 1.5 ms is about one and a half cycles of 990 Hz, enough to meet a crest before the decay
    // takes hold.
    EXPECT_NEAR(MaxAbs(upgrade, 0.12f, 0.1215f), 0.35f, 0.002f);
    const int jump = 5292;  // first sample at 0.12 s
    const float tj = static_cast<float>(jump) / 44100.0f;
    // The sine counts time from the start of the clip but the envelope from the start of the note,
    // so the second note doesn't begin at phase zero.
    EXPECT_FLOAT_EQ(upgrade[jump + 5], std::sin(TwoPi * 990.0f * (static_cast<float>(jump + 5) / 44100.0f)) *
                                           std::exp(-9.0f * (static_cast<float>(jump + 5) / 44100.0f - 0.12f)) * 0.35f);
    EXPECT_LT(std::fabs(tj - 0.12f), 1e-6f);

    // Bell: a 5 ms attack, then partials decaying from 0.22 x (1 + 0.45 + 0.3 + 0.15) at most.
    const auto bell = Sound::ClipOf(Sfx::Bell)->Data();
    EXPECT_EQ(bell[0], 0.0f);
    EXPECT_LT(MaxAbs(bell, 0.0f, 1.1f), 0.22f * 1.9f);
    // The partials decay at rates 3, 5, 7 and 9 per second. After 1 s their sum is at most about
    // 0.053, which times 0.22 gives a limit near 0.012.
    float tailBound = 0.0f;
    const float amplitudes[] = {1.0f, 0.45f, 0.3f, 0.15f};
    for (int j = 0; j < 4; ++j) tailBound += amplitudes[j] * std::exp(-static_cast<float>(2 * j + 3) * 1.0f);
    EXPECT_LT(MaxAbs(bell, 1.0f, 1.1f), 0.22f * tailBound);

    // Coin: the second ping begins at 0.05 s.
    const auto coin = Sound::ClipOf(Sfx::Coin)->Data();
    // 0.05 x 44100. The expected value ten samples later contains the second ping alone, so the
    // first must be cut off there and not mixed in.
    const int second = 2205;
    const float u = static_cast<float>(second + 10) / 44100.0f - 0.05f;
    EXPECT_NEAR(coin[second + 10], std::exp(-14.0f * u) * (std::sin(TwoPi * 2637.0f * u) + 0.4f * std::sin(TwoPi * 5274.0f * u)) * 0.22f, 1e-5f);

    // Chest: the seventh chime starts between 0.67 and 0.70 s and is cut by the clip's end.
    SeededRandom chime(3);
    int lastStart = 0;
    // Each chime takes one draw for its start, up to 0.03 s late on a 0.07 s grid. The seventh
    // starts at 0.67 s or later and lasts 15435 samples, 0.35 s, so it would run past the 1 s
    // clip.
    for (int k = 0; k < 7; ++k) {
        const float r = static_cast<float>(chime.Unit());
        lastStart = static_cast<int>((0.25f + 0.07f * static_cast<float>(k) + 0.03f * r) * 44100.0f);
        // The sixth is the last that fits: at the latest it starts at 0.63 s and ends at 0.98 s.
        if (k == 5) {
            EXPECT_LT(lastStart + 15435, 44100 * 98 / 100);
        }
    }
    EXPECT_GE(lastStart, 44100 * 67 / 100);
    EXPECT_LE(lastStart, 44100 * 70 / 100);
    const auto chest = Sound::ClipOf(Sfx::Chest)->Data();
    // The very last sample still sounds, because the seventh chime hasn't faded out by then.
    EXPECT_NE(chest[44099], 0.0f);
}

// A few samples of every clip as an independent calculation of the recipes
// gives them (tests/audio/audio_reference.py, its output pasted here), spread
// over the loud part of each: a changed constant, note, envelope or noise
// draw fails its row.
struct ExpectedSample {
    int index;
    float value;
};
// Rows are matched to their clip by the effect value, so their order in the table doesn't matter.
struct ExpectedClip {
    Sfx sfx;
    std::vector<ExpectedSample> samples;
};
const ExpectedClip kExpectedClips[] = {
    {Sfx::Cannon, {{11, 0.254197747f}, {464, 0.460213631f}, {954, -0.478882581f}, {1505, 0.47198531f}, {2116, -0.337593466f}, {2807, 0.270943254f}, {3513, -0.216511533f}, {6841, 0.201521486f}}},
    {Sfx::Harpoon, {{0, 0.170517445f}, {272, -0.264578134f}, {542, -0.137423754f}, {822, 0.107621253f}, {1134, 0.11274185f}, {1483, -0.0964905918f}, {1883, 0.123236284f}, {2589, -0.0901188925f}}},
    {Sfx::Bell, {{74, -0.0922275111f}, {1607, 0.241147891f}, {3192, -0.163166285f}, {4838, -0.199689075f}, {6609, -0.163036987f}, {8548, -0.13583672f}, {10805, 0.10044203f}, {15523, 0.0893924609f}}},
    {Sfx::Sink, {{1, 0.199448705f}, {728, 0.321408033f}, {1461, -0.54371357f}, {2314, 0.296772122f}, {3173, -0.36129415f}, {4161, 0.277123094f}, {5484, 0.237701789f}, {9868, -0.219653562f}}},
    {Sfx::Hit, {{9, 0.238621131f}, {608, 0.256543577f}, {1248, -0.498325378f}, {1934, 0.455783576f}, {2628, 0.410770029f}, {3439, -0.267761946f}, {4285, -0.26018247f}, {5786, 0.213989854f}}},
    {Sfx::Roar, {{3232, 0.18089743f}, {8283, -0.456540346f}, {11531, 0.551048756f}, {14586, -0.377872318f}, {17874, -0.207258821f}, {21575, -0.283662379f}, {26416, 0.242355227f}, {36947, 0.182249457f}}},
    {Sfx::Click, {{2, 0.116398327f}, {155, -0.130868688f}, {313, -0.0958531722f}, {478, 0.194622114f}, {643, 0.0994083509f}, {825, 0.148654893f}, {1028, -0.0938514546f}, {1316, -0.0750328526f}}},
    {Sfx::Upgrade, {{3, 0.0973717421f}, {1384, -0.256749719f}, {2892, 0.190156847f}, {4665, -0.123520412f}, {6273, -0.257315755f}, {7741, -0.209154457f}, {9415, 0.117965125f}, {12083, 0.0875311047f}}},
    {Sfx::Coin, {{26, 0.0860168859f}, {573, -0.0857116058f}, {2589, -0.0826177448f}, {3162, 0.180625588f}, {3776, -0.0865427181f}, {4458, -0.0899734646f}, {5252, 0.0995052978f}, {6567, -0.0668778569f}}},
    {Sfx::Pearl, {{89, 0.0760267973f}, {1372, -0.137631476f}, {3249, 0.137940407f}, {4903, -0.12356399f}, {6436, -0.125988528f}, {8081, 0.104038693f}, {10186, 0.154146105f}, {16452, 0.0746098757f}}},
    {Sfx::Fanfare, {{552, 0.0919639394f}, {9476, -0.121202223f}, {20021, 0.107949525f}, {26999, 0.131063133f}, {33971, 0.0973252058f}, {41298, 0.104952648f}, {49004, 0.220356598f}, {59128, 0.0957225561f}}},
    {Sfx::Defeat, {{445, 0.0773517936f}, {9023, -0.101040207f}, {19677, 0.189311713f}, {28495, -0.100260191f}, {38280, 0.246284798f}, {46543, 0.191982865f}, {55650, -0.14428179f}, {66593, 0.0810730681f}}},
    {Sfx::Whoosh, {{3997, -0.116339967f}, {8627, 0.14872396f}, {10745, -0.21056287f}, {12394, -0.117147893f}, {14166, 0.27391839f}, {15784, -0.137324512f}, {17853, 0.148428485f}, {22750, 0.107322969f}}},
    {Sfx::Chest, {{1149, 0.0605588816f}, {4310, 0.193869323f}, {6667, -0.148588285f}, {9196, 0.129167154f}, {15244, 0.0741092786f}, {21319, -0.0921882838f}, {27148, 0.0615366101f}, {32885, -0.0625850856f}}},
};

TEST_F(SoundTest, EveryRecipeMatchesTheReferenceSamples) {
    InitOnNewHost();
    for (const ExpectedClip& clip : kExpectedClips) {
        const auto data = Sound::ClipOf(clip.sfx)->Data();
        for (const ExpectedSample& e : clip.samples) {
            // Stops before an index beyond the clip is read. The cast turns a negative index into
            // a huge one, which fails as well.
            ASSERT_LT(static_cast<size_t>(e.index), data.size()) << SfxDefs[static_cast<int>(clip.sfx)].name;
            EXPECT_NEAR(data[e.index], e.value, 2e-5f) << SfxDefs[static_cast<int>(clip.sfx)].name << " sample " << e.index;
        }
    }
}

}  // namespace
}  // namespace qv
