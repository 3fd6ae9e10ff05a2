#include "audio/composer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/tasks.h"
#include "world/seeded_random.h"

namespace qv {
namespace {

float Peak(const std::vector<float>& v) {
    float m = 0.0f;
    for (float x : v) m = std::max(m, std::fabs(x));
    return m;
}

struct ExpectedSample {
    int index;
    float value;
};

// Samples of both songs at 22,050 Hz as an independent calculation of the
// composition gives them (tests/audio/audio_reference.py, its output pasted
// here): at the seam, in the accompaniment and under the melody, so a
// changed note, chord, instrument, envelope or noise draw fails.
const ExpectedSample kBattleSamples[] = {
    {9, 0.230689645f}, {399, 0.660543501f}, {84149, -0.34479934f}, {191240, 0.511469424f}, {291377, 0.329555064f}, {393726, 0.452342838f}, {493805, 0.246056437f}, {580205, -0.451328844f}, {659533, 0.21542187f},
};
const ExpectedSample kCalmSamples[] = {
    {21, 0.206150189f}, {2470, 0.238465652f}, {209177, -0.249020502f}, {408524, 0.245529488f}, {593712, 0.213608414f}, {738406, -0.284393817f}, {876716, 0.348078161f}, {1014822, -0.23857832f}, {1114019, -0.212682426f},
};

// The one render at the music's own rate: lengths and peaks of both songs,
// and their reference samples.
TEST(ComposerTest, BothSongsAtTheMusicRate) {
    const std::vector<float> calm = Composer::Calm(22050);
    const std::vector<float> battle = Composer::Battle(22050);
    EXPECT_EQ(calm.size(), 1114105u);
    EXPECT_EQ(battle.size(), 661500u);
    EXPECT_NEAR(Peak(calm), 0.8f, 1e-6f);
    EXPECT_NEAR(Peak(battle), 0.85f, 1e-6f);
    for (const ExpectedSample& e : kCalmSamples) EXPECT_NEAR(calm[e.index], e.value, 2e-5f) << "Calm sample " << e.index;
    for (const ExpectedSample& e : kBattleSamples) EXPECT_NEAR(battle[e.index], e.value, 2e-5f) << "Battle sample " << e.index;
}

TEST(ComposerTest, LoopLengthsFollowTheRate) {
    for (int rate : {1000, 2205, 3001}) {
        SCOPED_TRACE(rate);
        // 64 beats at 76 per minute, and 64 at 128.
        EXPECT_EQ(Composer::Calm(rate).size(), static_cast<size_t>(static_cast<int>(rate * (64 * 60.0 / 76))));
        EXPECT_EQ(Composer::Battle(rate).size(), static_cast<size_t>(rate * 30));
    }
}

TEST(ComposerTest, RendersRepeatBitForBitAlsoOnTwoThreadsAtOnce) {
    const int rate = 3000;
    const std::vector<float> calm = Composer::Calm(rate);
    const std::vector<float> battle = Composer::Battle(rate);
    EXPECT_EQ(Composer::Calm(rate), calm);
    std::vector<float> calmOnThread;
    std::vector<float> battleOnThread;
    std::thread a([&] { calmOnThread = Composer::Calm(rate); });
    std::thread b([&] { battleOnThread = Composer::Battle(rate); });
    a.join();
    b.join();
    EXPECT_EQ(calmOnThread, calm);
    EXPECT_EQ(battleOnThread, battle);
}

// Quitting never waits for the songs: renders still running when the pool
// shuts down give up between notes, and their tasks end failed.
TEST(ComposerTest, RendersRunningWhenThePoolShutsDownAreGivenUp) {
    auto calm = Tasks::Run([] { return Composer::Calm(22050); });
    auto battle = Tasks::Run([] { return Composer::Battle(22050); });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // both under way
    Tasks::Shutdown();
    ASSERT_TRUE(calm.IsDone());
    ASSERT_TRUE(battle.IsDone());
    EXPECT_TRUE(calm.Failed());
    EXPECT_TRUE(battle.Failed());
    // The pool works again afterwards, and a render left alone completes.
    auto again = Tasks::Run([] { return Composer::Battle(1000); });
    while (!again.IsDone()) std::this_thread::yield();
    EXPECT_TRUE(again.Succeeded());
}

TEST(ComposerTest, FreqIsEqualTemperedFromA440) {
    EXPECT_DOUBLE_EQ(Composer::Freq(69), 440.0);
    EXPECT_DOUBLE_EQ(Composer::Freq(81), 880.0);
    EXPECT_DOUBLE_EQ(Composer::Freq(57), 220.0);
    EXPECT_NEAR(Composer::Freq(60), 261.6255653005986, 1e-9);
}

TEST(ComposerSongTest, BufferHoldsTheLoopAndTheTailAndAddStaysInside) {
    Composer::Song song(1000, 1.5, 0.25);
    EXPECT_EQ(song.rate, 1000);
    EXPECT_EQ(song.length, 1500);
    EXPECT_EQ(song.buf.size(), 1750u);
    EXPECT_TRUE(song.sea.empty());
    song.Add(-1, 5.0);
    song.Add(1750, 5.0);
    song.Add(1749, 0.5);
    song.Add(0, 0.25);
    EXPECT_EQ(song.buf[1749], 0.5f);
    EXPECT_EQ(song.buf[0], 0.25f);
    float sum = 0.0f;
    for (float v : song.buf) sum += v;
    EXPECT_EQ(sum, 0.75f);
}

// Noise is drawn for every sample of a noisy note, also where it falls
// outside the buffer; tonal notes draw nothing.
TEST(ComposerSongTest, NoisyNotesDrawOncePerSampleWhereverTheyFall) {
    struct Case {
        const char* name;
        void (*play)(Composer::Song&);
        int draws;
    };
    const Case cases[] = {
        {"flute 1 s", [](Composer::Song& s) { s.Flute(69, 0.5, 1.0, 0.1); }, (int)((1.0 + 0.25) * 1000)},
        {"flute past the end", [](Composer::Song& s) { s.Flute(69, 1.9, 1.0, 0.1); }, 1250},
        {"snare", [](Composer::Song& s) { s.Snare(0.1, 0.2); }, 200},
        {"hat before the start", [](Composer::Song& s) { s.Hat(-5.0, 0.2); }, 50},
        {"pad", [](Composer::Song& s) { s.Pad(60, 0.0, 1.0, 0.1); }, 0},
        {"pluck", [](Composer::Song& s) { s.Pluck(60, 0.0, 0.1); }, 0},
        {"bass", [](Composer::Song& s) { s.Bass(40, 0.0, 1.0, 0.1); }, 0},
        {"saw", [](Composer::Song& s) { s.Saw(60, 0.0, 1.0, 0.1, 0.1, true); }, 0},
        {"kick", [](Composer::Song& s) { s.Kick(0.0, 0.5); }, 0},
        {"ocean", [](Composer::Song& s) { s.Ocean(0.1, 1.0); }, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Composer::Song song(1000, 1.5, 0.5);
        c.play(song);
        SeededRandom expected(11);
        for (int i = 0; i < c.draws; ++i) expected.Raw();
        EXPECT_EQ(song.rng.Raw(), expected.Raw());
    }
}

TEST(ComposerSongTest, FinishFoldsTheTailAndNormalisesToThePeak) {
    Composer::Song song(4, 1.0, 0.5);  // loop of 4 samples, tail of 2
    song.buf = {0.1f, 0.2f, 0.3f, 0.4f, 1.0f, -1.5f};
    const std::vector<float> out = song.Finish(0.8f);
    // Folded: 1.1, -1.3, 0.3, 0.4; largest magnitude 1.3.
    const float k = 0.8f / 1.3f;
    const std::vector<float> expected = {(0.1f + 1.0f) * k, (0.2f + -1.5f) * k, 0.3f * k, 0.4f * k};
    EXPECT_EQ(out, expected);

    Composer::Song silent(4, 1.0, 0.5);
    EXPECT_EQ(silent.Finish(0.8f), std::vector<float>(4, 0.0f));
}

TEST(ComposerSongTest, FinishCrossfadesTheSurfOverTheSeam) {
    Composer::Song song(4, 1.0, 0.5);
    song.buf.assign(6, 0.0f);
    song.buf[3] = 2.0f;  // sets the peak, so the scale is 1 / 2 x 1
    song.sea = {0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f};
    const std::vector<float> out = song.Finish(1.0f);
    // a = 0 and 0.5 over the 2-sample tail, then 1.
    const float s0 = 0.0f * 0.01f + 1.0f * 0.05f;
    const float s1 = 0.5f * 0.02f + 0.5f * 0.06f;
    const float m = 2.0f + 1.0f * 0.04f;
    const float k = 1.0f / m;
    ASSERT_EQ(out.size(), 4u);
    EXPECT_FLOAT_EQ(out[0], s0 * k);
    EXPECT_FLOAT_EQ(out[1], s1 * k);
    EXPECT_FLOAT_EQ(out[2], 0.03f * k);
    EXPECT_FLOAT_EQ(out[3], 1.0f);
}

// A note struck near the loop's end goes on at the loop's start, exactly as
// it would have sounded unbroken.
TEST(ComposerSongTest, NoteRingingPastTheEndContinuesAtTheStart) {
    Composer::Song song(1000, 1.0, 0.5);
    song.Pluck(57, 0.9, 0.1);
    const std::vector<float> out = song.Finish(0.8f);

    Composer::Song whole(1000, 3.0, 0.0);
    whole.Pluck(57, 0.0, 0.1);
    const std::vector<float> kept(whole.buf.begin(), whole.buf.begin() + 600);  // up to the tail's end
    const float k = 0.8f / Peak(kept);
    for (int j = 0; j < 600; ++j) {
        const int at = j < 100 ? 900 + j : j - 100;
        ASSERT_EQ(out[at], kept[j] * k) << j;
    }
    for (int i = 500; i < 900; ++i) ASSERT_EQ(out[i], 0.0f) << i;
}

}  // namespace
}  // namespace qv
