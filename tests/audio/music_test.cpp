/*
 * Steps the music player by hand and checks which of its two sources holds which clip, at what
 * volume and position. The test finishes the renders itself, so it decides in which frame a track
 * becomes available. A wanted track that is ready takes over the idle source and fades in, while
 * the previous one fades out on the other; until then the current track plays on. The last test
 * instead runs the player inside the engine, to check which time its fades follow.
 */
#include "audio/music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "platform/audio.h"
#include "platform/audio_listener.h"
#include "platform/audio_source.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/tasks.h"
#include "platform/time.h"
#include "support/engine_rig.h"

namespace qv {
namespace {

using Samples = std::vector<float>;

// The player with renders the test finishes by hand. The virtual clock
// moves one frame per Frame(), so the null backend plays the songs on.
class MusicTest : public testing::Test {
protected:
    static constexpr float Dt = 0.25f;  // fade-in 1/6 per frame, fade-out 1/4

    // The renderer has to be in place before Music::Create, which asks for both songs straight
    // away. Preferences are opened in memory so that the mute setting starts unset and nothing is
    // written to the user's own.
    void SetUp() override {
        Clock::UseVirtual(1.7e9, Dt);
        Audio::Init(true);
        Prefs::OpenInMemory();
        Music::SetRenderer([this](Track track) {
            started.push_back(track);
            // Indexing creates the task source on first use, and map entries do not move, so a
            // later renders[track].SetResult finishes the very task handed out here.
            return renders[track].GetTask();
        });
        host = GameObject::Create("Quillaven");
        Music::Create(host);
        music = Music::I;
    }
    // Clearing the scene removes the player first, while audio and preferences are still open. The
    // renderer captures this fixture, so it must be dropped before the fixture goes; the real
    // clock returns last.
    void TearDown() override {
        Scene::Clear();
        Music::SetRenderer(nullptr);
        Prefs::Close();
        Audio::Shutdown();
        Clock::UseReal();
    }

    // The clock moves before the player steps, so a source started in this step is still at sample
    // 0 when the frame ends and first advances in the next one.
    void Frame() {
        Clock::AdvanceFrame();
        music->Step(Dt);
    }
    // A song of 2 s at the music rate.
    static Samples Song(float level) { return Samples(2 * Music::Rate, level); }

    // Gives "-" for a missing source or clip, so that the tables can compare an empty source like
    // any other.
    static std::string ClipName(const AudioSource* s) { return s && s->Clip() ? s->Clip()->Name() : "-"; }

    std::map<Track, TaskSource<Samples>> renders;
    std::vector<Track> started;
    GameObject* host = nullptr;
    // Points to the player in the scene and dangles once the scene is cleared.
    Music* music = nullptr;
};

TEST_F(MusicTest, CreateStartsBothRendersAndTwoSilentLoopingSources) {
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(&music->gameObject, host);
    EXPECT_EQ(started, (std::vector<Track>{Track::Calm, Track::Battle}));
    // Calm is wanted from the start, but nothing counts as playing until its render is done.
    EXPECT_EQ(music->Wanted(), Track::Calm);
    EXPECT_EQ(music->Playing(), Track::None);
    for (AudioSource* s : {music->Now(), music->Old()}) {
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->Loop());
        EXPECT_EQ(s->Volume(), 0.0f);
        EXPECT_FALSE(s->IsPlaying());
        EXPECT_EQ(&s->gameObject, host);
    }
    EXPECT_NE(music->Now(), music->Old());
    // The levels at which fades stop: silence, then 0.5 for Calm and 0.42 for Battle, as the fade
    // tests below show.
    EXPECT_EQ(Music::Volume[0], 0.0f);
    EXPECT_EQ(Music::Volume[1], 0.5f);
    EXPECT_EQ(Music::Volume[2], 0.42f);
}

TEST_F(MusicTest, PlayWithoutAPlayerDoesNothing) {
    Scene::Clear();
    EXPECT_EQ(Music::I, nullptr);
    // There is nothing left to inspect; the test passes if the call returns with no player
    // present.
    Music::Play(Track::Battle);
}

// Frame by frame: silence until Calm is ready, Calm fades in, Battle is asked
// for while it still renders, then crossfades once it is done.
TEST_F(MusicTest, SilentUntilReadyThenFadesInAndCrossfades) {
    struct Expect {
        const char* event;
        Track playing;
        const char* now;
        float nowVolume;
        bool nowPlaying;
        const char* old;
        float oldVolume;
        bool oldPlaying;
    };
    const std::map<int, const char*> events = {{1, "calm ready"}, {3, "want battle"}, {5, "battle ready"}};
    const Expect frames[] = {
        {"", Track::None, "-", 0.0f, false, "-", 0.0f, false},
        {"calm ready", Track::Calm, "Calm", 1.0f / 6, true, "-", 0.0f, false},
        {"", Track::Calm, "Calm", 2.0f / 6, true, "-", 0.0f, false},
        {"want battle", Track::Calm, "Calm", 0.5f, true, "-", 0.0f, false},
        {"", Track::Calm, "Calm", 0.5f, true, "-", 0.0f, false},
        {"battle ready", Track::Battle, "Battle", 1.0f / 6, true, "Calm", 0.25f, true},
        {"", Track::Battle, "Battle", 2.0f / 6, true, "Calm", 0.0f, false},
        {"", Track::Battle, "Battle", 0.42f, true, "Calm", 0.0f, false},
        {"", Track::Battle, "Battle", 0.42f, true, "Calm", 0.0f, false},
    };
    // A row's event happens before its frame, so the row already shows the effect. In frame 5
    // Battle starts at 1/6 while Calm drops from 0.5 to 0.25; in frame 6 Calm reaches 0 and its
    // source stops. Battle's third step would give 0.5 and is held at 0.42.
    for (int f = 0; f < static_cast<int>(std::size(frames)); ++f) {
        const Expect& e = frames[f];
        SCOPED_TRACE(testing::Message() << "frame " << f << " " << e.event);
        if (std::string(e.event) == "calm ready") renders[Track::Calm].SetResult(Song(0.1f));
        if (std::string(e.event) == "want battle") Music::Play(Track::Battle);
        if (std::string(e.event) == "battle ready") renders[Track::Battle].SetResult(Song(0.2f));
        Frame();
        EXPECT_EQ(music->Playing(), e.playing);
        EXPECT_EQ(ClipName(music->Now()), e.now);
        EXPECT_FLOAT_EQ(music->Now()->Volume(), e.nowVolume);
        EXPECT_EQ(music->Now()->IsPlaying(), e.nowPlaying);
        EXPECT_EQ(ClipName(music->Old()), e.old);
        EXPECT_FLOAT_EQ(music->Old()->Volume(), e.oldVolume);
        EXPECT_EQ(music->Old()->IsPlaying(), e.oldPlaying);
    }
    // The clips are made once, at the music's rate, and kept.
    EXPECT_EQ(music->Now()->Clip()->Frequency(), 22050);
    EXPECT_EQ(music->Now()->Clip()->Samples(), 2 * 22050);
}

TEST_F(MusicTest, SwitchingBackDuringAFadeRestartsTheOutgoingSource) {
    renders[Track::Calm].SetResult(Song(0.1f));
    renders[Track::Battle].SetResult(Song(0.2f));
    // The first frame starts Calm and the other three play it. Four steps of 1/6 would give 0.67,
    // so the volume is held at 0.5.
    for (int i = 0; i < 4; ++i) Frame();
    AudioSource* calmSource = music->Now();
    EXPECT_FLOAT_EQ(calmSource->Volume(), 0.5f);
    // Three quarters of a second are 16537.5 samples, which both sides cut to 16537.
    EXPECT_EQ(calmSource->TimeSamples(), 3 * Music::Rate / 4);  // three frames played on

    Music::Play(Track::Battle);
    Frame();
    AudioSource* battleSource = music->Now();
    // The two sources trade roles instead of being replaced, so the pointers kept here stay valid
    // through both switches.
    EXPECT_EQ(music->Old(), calmSource);
    EXPECT_FLOAT_EQ(calmSource->Volume(), 0.25f);

    Music::Play(Track::Calm);
    Frame();
    // Calm from its beginning on the source that was fading it out; Battle fades out.
    EXPECT_EQ(music->Now(), calmSource);
    EXPECT_EQ(ClipName(calmSource), "Calm");
    EXPECT_TRUE(calmSource->IsPlaying());
    EXPECT_EQ(calmSource->TimeSamples(), 0);
    // The fade begins again from 0. Going on from the 0.25 left over would give about 0.42 here.
    EXPECT_FLOAT_EQ(calmSource->Volume(), 1.0f / 6);
    EXPECT_EQ(music->Old(), battleSource);
    EXPECT_FLOAT_EQ(battleSource->Volume(), 0.0f);  // 1/6 less a quarter
    EXPECT_FALSE(battleSource->IsPlaying());
}

TEST_F(MusicTest, AskingForThePlayingTrackChangesNothing) {
    renders[Track::Calm].SetResult(Song(0.1f));
    Frame();
    AudioSource* now = music->Now();
    Frame();
    Music::Play(Track::Calm);
    Frame();
    EXPECT_EQ(music->Now(), now);
    // Calm started in the first of three frames, so two have played: 11025 samples. A restart
    // would show position 0 and a volume of 1/6.
    EXPECT_EQ(now->TimeSamples(), 2 * Music::Rate / 4);
    EXPECT_FLOAT_EQ(now->Volume(), 0.5f);
}

TEST_F(MusicTest, NoneSwapsAtOnceAndTheOldTrackFadesOutAtOnePerSecond) {
    renders[Track::Calm].SetResult(Song(0.1f));
    for (int i = 0; i < 3; ++i) Frame();
    AudioSource* calmSource = music->Now();
    // None needs no render, so the swap comes in the very next frame and the current source is
    // left without a clip.
    Music::Play(Track::None);
    const float expectedOld[] = {0.25f, 0.0f};
    for (float v : expectedOld) {
        Frame();
        EXPECT_EQ(music->Playing(), Track::None);
        EXPECT_EQ(music->Old(), calmSource);
        EXPECT_FLOAT_EQ(calmSource->Volume(), v);
        EXPECT_EQ(calmSource->IsPlaying(), v > 0.0f);
        EXPECT_EQ(music->Now()->Clip(), nullptr);
        EXPECT_FALSE(music->Now()->IsPlaying());
        EXPECT_EQ(music->Now()->Volume(), 0.0f);
    }
}

// Music off (modes 1 and 2) fades the song to silence at the fade-in rate and
// lets it run on; sound and music again fades it back where it has got to.
TEST_F(MusicTest, MusicOffFadesOutWithoutStoppingAndBackIn) {
    renders[Track::Calm].SetResult(Song(0.1f));
    for (int i = 0; i < 3; ++i) Frame();
    AudioSource* calm = music->Now();
    ASSERT_FLOAT_EQ(calm->Volume(), 0.5f);
    double played = 0.5;  // seconds of Calm so far: it started two frames ago
    for (int mode : {2, 1}) {
        SCOPED_TRACE(mode);
        Prefs::SetInt("muted", mode);
        // Each step is 1/6, not the quarter used when tracks change. The fourth frame stays at 0
        // and checks that the source goes on playing there.
        const float down[] = {2.0f / 6, 1.0f / 6, 0.0f, 0.0f};
        for (float v : down) {
            Frame();
            EXPECT_FLOAT_EQ(calm->Volume(), v);
            EXPECT_TRUE(calm->IsPlaying());
        }
        Prefs::SetInt("muted", 0);
        const float up[] = {1.0f / 6, 2.0f / 6, 0.5f};
        for (float v : up) {
            Frame();
            EXPECT_FLOAT_EQ(calm->Volume(), v);
        }
        // Four frames down and three up add 1.75 s per mode. The total is 2.25 s after the first,
        // which is 0.25 s into the 2 s loop, and 4 s after the second, which is its beginning
        // again.
        played += 7 * 0.25;
        EXPECT_EQ(calm->TimeSamples(), static_cast<int>(std::fmod(played, 2.0) * Music::Rate));
    }
}

TEST_F(MusicTest, FailedRenderWarnsOnceAndItsTrackStaysSilent) {
    // Set up before the failure, so that the warning and anything else logged during the test is
    // counted.
    LogCapture log;
    renders[Track::Calm].SetResult(Song(0.1f));
    Frame();
    AudioSource* calm = music->Now();
    renders[Track::Battle].SetError("out of memory");
    Music::Play(Track::Battle);
    // Six frames with the failed track still wanted give the warning every chance to repeat. Calm
    // keeps its source and meanwhile finishes its fade to 0.5.
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(log.Count("Music failed: out of memory"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(music->Playing(), Track::Calm);
    EXPECT_EQ(music->Now(), calm);
    EXPECT_FLOAT_EQ(calm->Volume(), 0.5f);

    // The other tracks still switch.
    Music::Play(Track::None);
    Frame();
    EXPECT_EQ(music->Playing(), Track::None);
    Music::Play(Track::Calm);
    Frame();
    EXPECT_EQ(music->Playing(), Track::Calm);
    EXPECT_EQ(ClipName(music->Now()), "Calm");
    // Asking for the failed track again neither starts it nor logs a second warning; Calm stays
    // on.
    Music::Play(Track::Battle);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(music->Playing(), Track::Calm);
    EXPECT_EQ(log.Count("Music failed"), 1);
}

// In the running engine the fades follow unscaled time, so a paused game
// (time scale 0) still hears its music come in.
TEST(MusicInEngineTest, FadesRunOnUnscaledTimeWhileTheGameIsPaused) {
    test::EngineRig rig;  // frames of 1/64 s
    Music::SetRenderer([](Track track) { return Task<Samples>::FromResult(Samples(1000, 0.1f)); });
    Music::Create(GameObject::Create("Quillaven"));
    // Create has already called the renderer for both songs, so it can be removed here and does
    // not carry over to other tests.
    Music::SetRenderer(nullptr);
    Time::SetTimeScale(0.0f);
    // The switch to Calm does not depend on elapsed time: the track already counts as playing
    // while the volume is still 0.
    rig.Step();  // the first frame lasts 0 s
    ASSERT_NE(Music::I, nullptr);
    EXPECT_EQ(Music::I->Playing(), Track::Calm);
    EXPECT_EQ(Music::I->Now()->Volume(), 0.0f);
    rig.Step(24);
    // 24 frames are 0.375 s, and a fade gaining 1 per 1.5 s has reached 0.25.
    EXPECT_NEAR(Music::I->Now()->Volume(), 24 / 64.0 / 1.5, 1e-5);
    rig.Step(30);
    // After 54 frames, or about 0.84 s, the fade would be at 0.5625, so it has stopped at exactly
    // Calm's level.
    EXPECT_EQ(Music::I->Now()->Volume(), 0.5f);
    // The time scale is shared by the whole process, and a later test would otherwise start
    // paused.
    Time::SetTimeScale(1.0f);
}

}  // namespace
}  // namespace qv
