/*
 * Both songs are built the same way: a Song starts as silence, a loop over sixteen four-beat bars
 * adds the accompaniment from an eight-row chord table played twice, a melody table is laid over
 * the second half, and Finish turns the sum into the loop. The instruments share one buffer, into
 * which they only add, so notes may overlap freely. They also share one noise generator, so moving
 * a Flute, Snare, Hat or Ocean call changes the noise of the calls after it. Finish reads what has
 * been added so far and therefore comes last.
 */
#include "audio/composer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "platform/tasks.h"

namespace qv {
namespace {

// A render still running when the game quits is given up between notes.
void GiveUpWhenQuitting() {
    // The exception unwinds through Calm or Battle and drops the part-filled buffer, so a
    // half-made song is not returned. The bar loops ask once per bar, so the wait is at most one
    // bar's synthesis there.
    if (Tasks::ShutdownRequested()) throw std::runtime_error("the game is quitting");
}

constexpr double TwoPi = 6.283185307179586;

// Release of r seconds after len: full while the note is held, then a linear fall.
double Release(double t, double len, double r) { return t < len ? 1.0 : std::max(0.0, 1.0 - (t - len) / r); }

// The phase c counts cycles, not radians: 0.25 gives -0.5 and 1.75 gives 0.5. The result lies in
// [-1, 1).
double Saw01(double c) { return 2.0 * (c - std::floor(c)) - 1.0; }

// A melody note in beats; the renders turn it into seconds and add half the loop. In Battle a
// start of 2 becomes 2 x 0.46875 + 15 = 15.9375 s.
struct Note {
    int midi;
    double start;  // beats from beat 32
    double length; // beats
};

// Calm: 76 beats per minute, D minor.
constexpr double CalmBeat = 0.7894736842105263;
// One row per bar, picked with i % 8, so bars 0 and 8 share a chord. Sixteen bars of four beats
// last 50.526 s, which is the loop length Calm asks for; a change of tempo or bar count must
// change both.
constexpr std::array<std::array<int, 3>, 8> CalmChords = {{
    {50, 53, 57}, {50, 53, 58}, {48, 53, 57}, {48, 52, 55},
    {50, 53, 57}, {50, 53, 58}, {50, 55, 58}, {49, 52, 57},
}};
constexpr std::array<int, 8> CalmRoots = {38, 34, 41, 36, 38, 34, 43, 45};
// Each note starts where the one before it ends and the last ends on beat 32, the loop's end, so
// only its release rings into the tail.
constexpr std::array<Note, 24> CalmFlute = {{
    {69, 0, 1.5}, {67, 1.5, 0.5}, {65, 2, 1}, {64, 3, 1}, {62, 4, 2}, {65, 6, 1},
    {70, 7, 1}, {69, 8, 2}, {72, 10, 1}, {69, 11, 1}, {67, 12, 3}, {64, 15, 1},
    {65, 16, 1.5}, {64, 17.5, 0.5}, {62, 18, 1}, {65, 19, 1}, {70, 20, 1.5}, {69, 21.5, 0.5},
    {65, 22, 2}, {67, 24, 1}, {70, 25, 1}, {74, 26, 2}, {73, 28, 2}, {69, 30, 2},
}};

// Battle: 128 beats per minute, A minor.
constexpr double BattleBeat = 0.46875;
constexpr std::array<std::array<int, 3>, 8> BattleChords = {{
    {57, 60, 64}, {57, 60, 65}, {55, 59, 62}, {55, 59, 64},
    {57, 60, 64}, {57, 60, 65}, {55, 59, 62}, {56, 59, 64},
}};
constexpr std::array<int, 8> BattleRoots = {45, 41, 43, 40, 45, 41, 43, 40};
constexpr std::array<Note, 34> BattleLead = {{
    {69, 0, 1}, {72, 1, 0.5}, {76, 1.5, 0.5}, {81, 2, 1.5}, {79, 3.5, 0.5}, {77, 4, 1},
    {76, 5, 0.5}, {72, 5.5, 0.5}, {69, 6, 2}, {67, 8, 0.5}, {71, 8.5, 0.5}, {74, 9, 1},
    {79, 10, 1}, {77, 11, 0.5}, {74, 11.5, 0.5}, {76, 12, 3}, {71, 15, 1}, {69, 16, 1},
    {72, 17, 0.5}, {76, 17.5, 0.5}, {81, 18, 1}, {83, 19, 0.5}, {84, 19.5, 0.5}, {81, 20, 1.5},
    {79, 21.5, 0.5}, {77, 22, 1}, {72, 23, 1}, {74, 24, 1}, {79, 25, 1}, {83, 26, 1},
    {86, 27, 1}, {80, 28, 2}, {83, 30, 1}, {76, 31, 1},
}};

}  // namespace

// Twelve steps double the frequency: 81 gives 880 Hz and 57 gives 220 Hz. Dividing by 12.0 keeps
// the fraction that an integer division would lose.
double Composer::Freq(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

Composer::Song::Song(int rate_, double seconds, double tail)
    : rate(rate_), length(static_cast<int>(rate_ * seconds)) {
    // The tail is extra room behind the loop for notes that start late. At 22,050 Hz Calm's 2.5 s
    // add 55,125 samples.
    buf.assign(static_cast<size_t>(std::max(0, length + static_cast<int>(rate_ * tail))), 0.0f);
}

void Composer::Song::Add(int i, double v) {
    if (i >= 0 && i < static_cast<int>(buf.size())) buf[i] += static_cast<float>(v);
}

double Composer::Song::Rnd() { return 2.0 * rng.Unit() - 1.0; }

// Two sines 0.15 % below and above the pitch drift in and out of phase: at 220 Hz they lie 0.66 Hz
// apart, so the tone swells about every 1.5 s. The extra 1.2 s in n equals the release time, so
// the note reaches zero before it is cut.
void Composer::Song::Pad(int midi, double start, double len, double vol) {
    const int n = static_cast<int>((len + 1.2) * rate);
    const int at = static_cast<int>(rate * start);
    const double w = TwoPi * Freq(midi);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double tone = std::sin(0.9985 * w * t) + std::sin(1.0015 * w * t) + 0.3 * std::sin(2 * w * t);
        Add(at + i, tone * std::min(1.0, t / 0.6) * Release(t, len, 1.2) * vol);
    }
}

// The overtones carry decays of their own on top of the common one, so the note starts bright and
// ends as a plain sine. It is cut at 1.4 s, when about 1 % of its level is left.
void Composer::Song::Pluck(int midi, double start, double vol) {
    const int n = static_cast<int>(rate * 1.4);
    const int at = static_cast<int>(rate * start);
    const double w = TwoPi * Freq(midi);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double tone = std::sin(w * t) + 0.35 * std::exp(-6 * t) * std::sin(2 * w * t) + 0.15 * std::exp(-10 * t) * std::sin(3 * w * t);
        Add(at + i, std::exp(-3.2 * t) * tone * std::min(1.0, 300 * t) * vol);
    }
}

void Composer::Song::Bass(int midi, double start, double len, double vol) {
    const int n = static_cast<int>((len + 0.3) * rate);
    const int at = static_cast<int>(rate * start);
    const double w = TwoPi * Freq(midi);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double tone = std::sin(w * t) + 0.3 * std::sin(2 * w * t);
        Add(at + i, tone * std::exp(-1.2 * t) * std::min(1.0, 80 * t) * Release(t, len, 0.3) * vol);
    }
}

// The vibrato changes the frequency from sample to sample, so the phase c is summed in cycles;
// multiplying the current frequency by t would bend the pitch further the longer the note lasts. b
// is low-passed noise, mixed in faintly as breath.
void Composer::Song::Flute(int midi, double start, double len, double vol) {
    const int n = static_cast<int>((len + 0.25) * rate);
    const int at = static_cast<int>(rate * start);
    const double f = Freq(midi);
    double c = 0.0;
    double b = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double x = Rnd();
        const double depth = 0.006 * std::min(1.0, 2 * t);
        c += f * (1 + depth * std::sin(5 * TwoPi * t)) / rate;
        b += (x - b) * 0.2;
        const double tone = std::sin(TwoPi * c) + 0.2 * std::sin(2 * TwoPi * c) + 0.08 * b;
        // A fall of 4 per second reaches zero 0.25 s after len, exactly where n ends the note.
        const double hold = t < len ? 1.0 : std::max(0.0, 1 - 4 * (t - len));
        Add(at + i, tone * std::min(1.0, t / 0.08) * hold * vol);
    }
}

void Composer::Song::Saw(int midi, double start, double len, double vol, double bright, bool vibrato) {
    const int n = static_cast<int>((len + 0.12) * rate);
    const int at = static_cast<int>(rate * start);
    const double f = Freq(midi);
    double c = 0.0;
    double a = 0.0;
    double b = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double k = 1.0;
        if (vibrato) {
            c += f * (1 + 0.005 * std::min(1.0, 3 * t) * std::sin(TwoPi * 5.5 * t)) / rate;
        } else {
            c += f / rate;
            k = 0.6 + 0.4 * std::exp(-20 * t);  // a brighter attack
        }
        // Two one-pole low-passes in a row dull the raw saw. Their factor applies per sample, so
        // the same bright value sounds different at another rate. Without vibrato a bright of 0.12
        // starts at 0.12 and sinks towards 0.072.
        a += (Saw01(c) - a) * (k * bright);
        b += (a - b) * (k * bright);
        Add(at + i, b * std::min(1.0, t / 0.01) * Release(t, len, 0.12) * vol);
    }
}

void Composer::Song::Kick(double start, double vol) {
    const int n = static_cast<int>(rate * 0.35);
    const int at = static_cast<int>(rate * start);
    double c = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        // The pitch drops from 135 Hz towards 45 Hz, passing about 78 Hz after 0.04 s.
        c += (45 + 90 * std::exp(-25 * t)) / rate;
        Add(at + i, std::exp(-9 * t) * std::sin(TwoPi * c) * vol);
    }
}

void Composer::Song::Snare(double start, double vol) {
    const int n = static_cast<int>(rate * 0.2);
    const int at = static_cast<int>(rate * start);
    double l = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double x = Rnd();
        l += (x - l) * 0.3;
        // Subtracting the low-passed noise l from x leaves its high part, the rattle; the 190 Hz
        // body dies away much sooner than that.
        Add(at + i, std::exp(-22 * t) * (0.5 * std::exp(-40 * t) * std::sin(TwoPi * 190 * t) + 0.8 * (x - l)) * vol);
    }
}

void Composer::Song::Hat(double start, double vol) {
    const int n = static_cast<int>(rate * 0.05);
    const int at = static_cast<int>(rate * start);
    double p = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double x = Rnd();
        // The difference of neighbouring noise samples favours high frequencies, which makes the
        // hiss metallic without a filter.
        Add(at + i, std::exp(-80 * t) * (x - p) * vol);
        p = x;
    }
}

// The swell gain moves between 0.35 and 1 once per period. Calm's period is an eighth of its loop,
// so the swell is at the same point on both sides of the seam.
void Composer::Song::Ocean(double vol, double period) {
    sea.assign(buf.size(), 0.0f);
    double a = 0.0;
    double b = 0.0;
    for (size_t i = 0; i < sea.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double x = Rnd();
        a += (x - a) * 0.04;
        b += (a - b) * 0.02;
        const double s = 0.5 + 0.5 * std::sin(TwoPi * t / period);
        const double swell = s * s;
        sea[i] = static_cast<float>((a - 0.5 * b) * (0.35 + 0.65 * swell) * vol * 3);
    }
}

std::vector<float> Composer::Song::Finish(float peak) const {
    const int loop = std::clamp(length, 0, static_cast<int>(buf.size()));
    std::vector<float> out(buf.begin(), buf.begin() + loop);
    const int tail = static_cast<int>(buf.size()) - loop;
    // Notes that ring past the loop's end go on at its start.
    for (int i = 0; i < tail && i < loop; ++i) out[i] += buf[loop + i];
    // The sizes match only after Ocean has run on a non-empty buffer. Over the first tail samples
    // the surf fades from its continuation behind the loop to its own start: out[0] takes
    // sea[loop] alone, which follows sea[loop - 1], the last sample heard before the jump. With no
    // tail, a stays 1 and nothing is divided by zero.
    if (sea.size() == buf.size()) {
        for (int i = 0; i < loop; ++i) {
            const float a = i < tail ? static_cast<float>(i) / static_cast<float>(tail) : 1.0f;
            out[i] += a * sea[i];
            if (i < tail) out[i] += (1.0f - a) * sea[loop + i];
        }
    }
    // The floor keeps a silent buffer from dividing by zero; it stays silent.
    float m = 0.0001f;
    for (float v : out) m = std::max(m, std::fabs(v));
    const float k = peak / m;
    for (float& v : out) v *= k;
    return out;
}

std::vector<float> Composer::Calm(int rate) {
    const double beat = CalmBeat;
    Song song(rate, 50.526315789473685, 2.5);
    for (int i = 0; i < 16; ++i) {
        GiveUpWhenQuitting();
        const double m = 4 * i * beat;
        const std::array<int, 3>& c = CalmChords[i % 8];
        const int r = CalmRoots[i % 8];
        for (int note : c) song.Pad(note, m, 4 * beat, 0.045);
        // Eight half-beat steps up and down the chord: 50, 53, 57 plays as 62, 65, 69, 74, 69, 65,
        // 62, 65.
        const std::array<int, 8> plucks = {c[0] + 12, c[1] + 12, c[2] + 12, c[0] + 24, c[2] + 12, c[1] + 12, c[0] + 12, c[1] + 12};
        for (int j = 0; j < 8; ++j) song.Pluck(plucks[j], m + j * (beat / 2), j == 0 ? 0.075 : 0.05);
        // The three bass notes last 1.8, 1 and 0.8 beats; the last is a fifth above the root and
        // leads into the next bar.
        song.Bass(r, m, 1.4210526315789473, 0.2);
        song.Bass(r, m + 2 * beat, beat, 0.15);
        song.Bass(r + 7, m + 3 * beat, 0.6315789473684211, 0.13);
    }
    GiveUpWhenQuitting();
    // The offset is 32 beats in seconds, so the first eight bars play without a melody.
    for (const Note& n : CalmFlute) song.Flute(n.midi, n.start * beat + 25.263157894736842, n.length * beat, 0.09);
    GiveUpWhenQuitting();
    song.Ocean(0.07, 6.315789473684211);
    return song.Finish(0.8f);
}

std::vector<float> Composer::Battle(int rate) {
    const double beat = BattleBeat;
    Song song(rate, 30, 1.5);
    for (int i = 0; i < 16; ++i) {
        GiveUpWhenQuitting();
        const double o = 4 * i * beat;
        const std::array<int, 3>& c = BattleChords[i % 8];
        const int r = BattleRoots[i % 8];
        for (int note : c) {
            song.Saw(note, o, 0.55 * beat, 0.05, 0.12, false);
            song.Saw(note, o + 2.5 * beat, 0.4 * beat, 0.04, 0.12, false);
        }
        // With the 12 taken off below, a root of 45 plays 33, 33, 45, 33, 33, 40, 45, 40.
        const std::array<int, 8> bass = {r, r, r + 12, r, r, r + 7, r + 12, r + 7};
        for (int j = 0; j < 8; ++j) song.Saw(bass[j] - 12, o + j * (beat / 2), 0.42 * beat, 0.16, 0.06, false);
        song.Kick(o, 0.5);
        song.Kick(o + 2 * beat, 0.5);
        song.Kick(o + 2.5 * beat, 0.35);
        song.Snare(o + beat, 0.22);
        song.Snare(o + 3 * beat, 0.22);
        // Bars 3, 7, 11 and 15 close each group of four with two extra snare hits.
        if (i % 4 == 3) {
            song.Snare(o + 3.5 * beat, 0.14);
            song.Snare(o + 3.75 * beat, 0.16);
        }
        for (int j = 0; j < 8; ++j) song.Hat(o + j * (beat / 2), j % 2 == 0 ? 0.05 : 0.03);
    }
    GiveUpWhenQuitting();
    // Notes sound for 95 % of their written length, which leaves a small gap before the next
    // attack.
    for (const Note& n : BattleLead) song.Saw(n.midi, n.start * beat + 15, n.length * beat * 0.95, 0.07, 0.12, true);
    return song.Finish(0.85f);
}

}  // namespace qv
