#pragma once
// Our own mixer: the main voice of every audio source and the one-shots
// played over them, each resampled (linearly) from its clip's rate to the
// output rate and summed into one mono mix, which the listener volume scales
// and every output channel receives.
//
// The main thread changes voices through the methods below; the audio thread
// calls Mix. One short lock guards both sides. The audio thread never
// allocates or frees: a finished one-shot keeps its clip until the main
// thread reuses the slot. Gains glide across one mixing pass so that volume
// steps (fades run once per frame) do not click.
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio_clip.h"

namespace qv {

class AudioMixer {
public:
    static constexpr int MaxSources = 64;
    static constexpr int MaxOneShots = 64;
    // Frames mixed per pass; longer requests are mixed in several passes.
    static constexpr int ChunkFrames = 1024;

    // One playing voice, as tests and the null backend read it.
    struct Voice {
        int source = -1;
        std::string clip;
        float gain = 0.0f;      // source volume, times the one-shot's gain; before the listener volume
        double position = 0.0;  // in clip samples
        bool loop = false;
        bool oneShot = false;
    };

    explicit AudioMixer(int outputRate = 44100);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int OutputRate() const;
    void SetOutputRate(int rate);  // below 1 taken as 1
    float MasterVolume() const;
    void SetMasterVolume(float volume);  // clamped to 0..1

    // A new source: stopped, no clip, volume 1, not looping; -1 when all are taken.
    int AddSource();
    // Silences the source with its one-shots and frees its slot.
    void RemoveSource(int source);

    // Stops the main voice and sets its clip (none allowed).
    void SetClip(int source, ClipRef clip);
    void SetVolume(int source, float volume);  // clamped to 0..1
    void SetLoop(int source, bool loop);
    // Starts the clip from sample 0; nothing without a clip.
    void Play(int source);
    // Stops the main voice and every one-shot of the source.
    void Stop(int source);
    // Plays clip once at the source's volume times gain, overlapping
    // whatever else plays; when every slot is taken the oldest one-shot makes room.
    void PlayOneShot(int source, ClipRef clip, float gain);

    bool IsPlaying(int source) const;
    float Volume(int source) const;
    // Main voice position in clip samples (0 while stopped).
    double Position(int source) const;
    int OneShotsPlaying(int source) const;
    std::vector<Voice> Voices() const;

    // Audio thread: writes frames of interleaved samples, channels per frame.
    void Mix(float* out, int frames, int channels);
    // Null backend: moves every voice on by frames output frames without sound.
    void Advance(int64_t frames);

private:
    struct MainVoice {
        bool used = false;
        ClipRef clip;
        float volume = 1.0f;
        float lastGain = 0.0f;
        bool loop = false;
        bool playing = false;
        double position = 0.0;
    };
    struct OneShot {
        int source = -1;
        ClipRef clip;
        float gain = 1.0f;
        float lastGain = 0.0f;
        bool playing = false;
        double position = 0.0;
        uint64_t serial = 0;  // start order, to find the oldest
    };

    bool Valid(int source) const;
    void MixPass(int frames);

    mutable std::mutex mutex_;
    int rate_ = 44100;
    float master_ = 1.0f;
    float lastMaster_ = 1.0f;
    uint64_t nextSerial_ = 1;
    std::array<MainVoice, MaxSources> mains_{};
    std::array<OneShot, MaxOneShots> shots_{};
    std::array<float, ChunkFrames> scratch_{};
};

}  // namespace qv
