#pragma once
// The game's two songs, composed in code: each render plays its built-in
// chords, bass line, drums and melody note by note into one buffer that
// loops without a seam. Calm is the world map's song, Battle that of the
// Tides and the attack battles. Both renders are pure (their own buffer and
// generator), so they may run on any threads at once.
#include <vector>

#include "world/seeded_random.h"

namespace qv {

class Composer {
public:
    // A loop of (int)(rate x 50.526315789473685) samples (1,114,105 at 22,050 Hz).
    static std::vector<float> Calm(int rate);
    // A loop of rate x 30 samples (661,500 at 22,050 Hz).
    static std::vector<float> Battle(int rate);

    // MIDI note to Hz: 69 = A4 at 440 Hz.
    static double Freq(int midi);

    // One render's mixing buffer and instrument set. Instruments compute in
    // double and add each sample narrowed to float; times are in seconds,
    // volumes are gains. A note writes from sample (int)(rate x start) on;
    // what falls outside the buffer is dropped, while noise is still drawn
    // for it so the generator's sequence never depends on the buffer.
    class Song {
    public:
        Song(int rate, double seconds, double tail);

        void Pad(int midi, double start, double len, double vol);
        void Pluck(int midi, double start, double vol);
        void Bass(int midi, double start, double len, double vol);
        void Flute(int midi, double start, double len, double vol);
        void Saw(int midi, double start, double len, double vol, double bright, bool vibrato);
        void Kick(double start, double vol);
        void Snare(double start, double vol);
        void Hat(double start, double vol);
        // The surf bed, as long as the buffer, kept apart until Finish.
        void Ocean(double vol, double period);
        // The loop: the tail folded onto its start, the surf crossfaded over
        // the seam, then scaled so its largest sample is peak.
        std::vector<float> Finish(float peak) const;

        // Adds v to buf[i] when i lies inside the buffer.
        void Add(int i, double v);
        // Noise in [-1, 1) from the song's generator.
        double Rnd();

        int rate = 0;
        int length = 0;           // loop length in samples
        std::vector<float> buf;   // the loop plus the tail notes ring into
        std::vector<float> sea;   // the surf bed, empty unless Ocean ran
        SeededRandom rng{11};
    };
};

}  // namespace qv
