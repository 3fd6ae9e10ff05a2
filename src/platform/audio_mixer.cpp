/*
 * Mixes a fixed set of main voices, one per source, and a shared pool of one-shots into float
 * output. One mutex guards all state, since the audio callback runs Mix while game code changes
 * sources. Mix works in chunks, with MixPass summing the voices through Render; Advance moves the
 * same positions without making sound. Each voice and the master remember the gain they last
 * reached, so a volume change glides over one chunk instead of clicking. Valid and MixPass take no
 * lock and need the caller to hold it.
 */
#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// The test for finite values comes first because std::clamp would hand a NaN back unchanged.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Adds frames of the clip from position into acc, the gain gliding from g0
// towards g1. Between the last sample and the first a looping clip
// interpolates across the seam; a one-off clip fades into silence. False
// when a one-off clip has run out.
bool Render(const AudioClip& clip, double& position, bool loop, double step, float g0, float g1, float* acc, int frames) {
    const std::span<const float> data = clip.Data();
    const int length = clip.Samples();
    // An empty clip ends even a looping voice, as there is no sample to read and no length to wrap
    // by.
    if (length == 0) return false;
    if (g0 == 0.0f && g1 == 0.0f) {
        // Silent voices move on all the same.
        position += step * frames;
        if (position < length) return true;
        if (!loop) return false;
        position = std::fmod(position, static_cast<double>(length));
        return true;
    }
    // The glide stops one step short of g1, where the next pass begins: from 0 to 1 over 4 frames
    // gives 0, 0.25, 0.5, 0.75.
    const float dg = (g1 - g0) / static_cast<float>(frames);
    const float* d = data.data();
    double pos = position;
    for (int f = 0; f < frames; ++f) {
        // Here pos is always at least 0 and below length, which keeps d[i] in range; voices start
        // at 0 and the end of each round restores the rule. At 2.25 the result is three quarters
        // of d[2] and one quarter of d[3].
        const int i = static_cast<int>(pos);
        const float frac = static_cast<float>(pos - i);
        const float a = d[i];
        const float b = i + 1 < length ? d[i + 1] : (loop ? d[0] : 0.0f);
        acc[f] += (a + (b - a) * frac) * (g0 + dg * static_cast<float>(f));
        pos += step;
        if (pos >= length) {
            if (!loop) {
                position = pos;
                return false;
            }
            // Wrapping keeps the overshoot, so the loop stays in time: with 100 samples, 100.5
            // becomes 0.5. It also holds when one step is longer than the whole clip.
            pos = std::fmod(pos, static_cast<double>(length));
        }
    }
    position = pos;
    return true;
}

}  // namespace

// At least 1, because the rate is a divisor in every step calculation.
AudioMixer::AudioMixer(int outputRate) : rate_(std::max(1, outputRate)) {}

int AudioMixer::OutputRate() const {
    std::lock_guard lock(mutex_);
    return rate_;
}

void AudioMixer::SetOutputRate(int rate) {
    std::lock_guard lock(mutex_);
    rate_ = std::max(1, rate);
}

float AudioMixer::MasterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = Clamp01(volume);
}

bool AudioMixer::Valid(int source) const { return source >= 0 && source < MaxSources && mains_[source].used; }

// Returns the lowest free slot, reset to defaults, or -1 when all are taken; the other methods
// ignore -1 through Valid.
int AudioMixer::AddSource() {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < MaxSources; ++i) {
        if (mains_[i].used) continue;
        mains_[i] = MainVoice{};
        mains_[i].used = true;
        return i;
    }
    return -1;
}

void AudioMixer::RemoveSource(int source) {
    ClipRef old;  // released after the lock
    std::lock_guard lock(mutex_);
    if (!Valid(source)) return;
    old = std::move(mains_[source].clip);
    mains_[source] = MainVoice{};
    // The slot number may be given out again, so shots left playing would follow the new owner's
    // volume. A stopped shot keeps its clip until PlayOneShot reuses the slot.
    for (OneShot& s : shots_) {
        if (s.source == source) s.playing = false;
    }
}

void AudioMixer::SetClip(int source, ClipRef clip) {
    // Declared before the lock and so destroyed after it: if this was the last reference, the
    // samples are freed without holding up the audio thread.
    ClipRef old;
    std::lock_guard lock(mutex_);
    if (!Valid(source)) return;
    MainVoice& m = mains_[source];
    old = std::move(m.clip);
    m.clip = std::move(clip);
    m.playing = false;
    m.position = 0.0;
}

void AudioMixer::SetVolume(int source, float volume) {
    std::lock_guard lock(mutex_);
    if (Valid(source)) mains_[source].volume = Clamp01(volume);
}

void AudioMixer::SetLoop(int source, bool loop) {
    std::lock_guard lock(mutex_);
    if (Valid(source)) mains_[source].loop = loop;
}

void AudioMixer::Play(int source) {
    std::lock_guard lock(mutex_);
    if (!Valid(source)) return;
    MainVoice& m = mains_[source];
    // A playing voice must have a clip, as mixing and Voices use it without a test. SetClip keeps
    // this true by stopping the voice, even for a null clip.
    if (!m.clip) return;
    m.playing = true;
    m.position = 0.0;
    // Starts at the full volume instead of gliding from the gain of an earlier sound.
    m.lastGain = m.volume;
}

void AudioMixer::Stop(int source) {
    std::lock_guard lock(mutex_);
    if (!Valid(source)) return;
    mains_[source].playing = false;
    mains_[source].position = 0.0;
    for (OneShot& s : shots_) {
        if (s.source == source) s.playing = false;
    }
}

void AudioMixer::PlayOneShot(int source, ClipRef clip, float gain) {
    ClipRef old;
    std::lock_guard lock(mutex_);
    if (!Valid(source) || !clip) return;
    OneShot* slot = nullptr;
    // Takes the first idle slot, or else cuts off the oldest shot: with all slots busy and serials
    // 7, 5 and 9, the one with 5 is replaced.
    for (OneShot& s : shots_) {
        if (!s.playing) {
            slot = &s;
            break;
        }
        if (slot == nullptr || s.serial < slot->serial) slot = &s;
    }
    old = std::move(slot->clip);
    slot->source = source;
    slot->clip = std::move(clip);
    slot->gain = Clamp01(gain);
    slot->lastGain = mains_[source].volume * slot->gain;
    slot->playing = true;
    slot->position = 0.0;
    slot->serial = nextSerial_++;
}

bool AudioMixer::IsPlaying(int source) const {
    std::lock_guard lock(mutex_);
    return Valid(source) && mains_[source].playing;
}

float AudioMixer::Volume(int source) const {
    std::lock_guard lock(mutex_);
    return Valid(source) ? mains_[source].volume : 0.0f;
}

double AudioMixer::Position(int source) const {
    std::lock_guard lock(mutex_);
    return Valid(source) && mains_[source].playing ? mains_[source].position : 0.0;
}

int AudioMixer::OneShotsPlaying(int source) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const OneShot& s : shots_) {
        if (s.playing && s.source == source) ++n;
    }
    return n;
}

std::vector<AudioMixer::Voice> AudioMixer::Voices() const {
    std::lock_guard lock(mutex_);
    std::vector<Voice> voices;
    for (int i = 0; i < MaxSources; ++i) {
        const MainVoice& m = mains_[i];
        if (!m.used || !m.playing) continue;
        voices.push_back({.source = i, .clip = m.clip->Name(), .gain = m.volume, .position = m.position, .loop = m.loop, .oneShot = false});
    }
    std::vector<const OneShot*> shots;
    for (const OneShot& s : shots_) {
        if (s.playing) shots.push_back(&s);
    }
    // Slots are reused, so their order says nothing about age; sorting by serial lists the shots
    // as they were started. The gains reported leave out the master volume.
    std::sort(shots.begin(), shots.end(), [](const OneShot* a, const OneShot* b) { return a->serial < b->serial; });
    for (const OneShot* s : shots) {
        voices.push_back({.source = s->source,
                          .clip = s->clip->Name(),
                          .gain = mains_[s->source].volume * s->gain,
                          .position = s->position,
                          .loop = false,
                          .oneShot = true});
    }
    return voices;
}

void AudioMixer::MixPass(int frames) {
    float* acc = scratch_.data();
    std::fill_n(acc, frames, 0.0f);
    for (MainVoice& m : mains_) {
        if (!m.used || !m.playing) continue;
        // Clip samples per output frame, which also converts the rate: a 22050 Hz clip at 44100 Hz
        // output moves 0.5 a frame.
        const double step = static_cast<double>(m.clip->Frequency()) / rate_;
        if (!Render(*m.clip, m.position, m.loop, step, m.lastGain, m.volume, acc, frames)) {
            m.playing = false;
            m.position = 0.0;
        }
        m.lastGain = m.volume;
    }
    for (OneShot& s : shots_) {
        if (!s.playing) continue;
        // The source is still valid here, since RemoveSource stops its shots. Reading its volume
        // each pass lets a change reach shots already playing.
        const float target = mains_[s.source].volume * s.gain;
        const double step = static_cast<double>(s.clip->Frequency()) / rate_;
        if (!Render(*s.clip, s.position, false, step, s.lastGain, target, acc, frames)) s.playing = false;
        s.lastGain = target;
    }
}

void AudioMixer::Mix(float* out, int frames, int channels) {
    if (out == nullptr || frames <= 0 || channels <= 0) return;
    std::lock_guard lock(mutex_);
    for (int done = 0; done < frames;) {
        const int n = std::min(ChunkFrames, frames - done);
        MixPass(n);
        const float g0 = lastMaster_;
        // The master volume glides within the first chunk only; the lock is held throughout, so
        // later chunks find no difference left.
        const float dg = (master_ - g0) / static_cast<float>(n);
        float* o = out + static_cast<size_t>(done) * channels;
        for (int f = 0; f < n; ++f) {
            // Clamped after all voices are summed, as several loud ones together can pass 1.
            const float v = std::clamp(scratch_[f] * (g0 + dg * static_cast<float>(f)), -1.0f, 1.0f);
            // Clips are mono, so each channel gets the same value.
            for (int c = 0; c < channels; ++c) *o++ = v;
        }
        lastMaster_ = master_;
        done += n;
    }
}

void AudioMixer::Advance(int64_t frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    const auto skip = [&](const AudioClip& clip, double& position, bool loop) {
        const int length = clip.Samples();
        // The same step as in MixPass, taken for all frames at once: 44100 frames at 44100 Hz move
        // a 22050 Hz clip by 22050 samples.
        position += static_cast<double>(clip.Frequency()) / rate_ * static_cast<double>(frames);
        if (position < length) return true;
        // The length test also keeps fmod from dividing by zero, which would leave the position
        // NaN.
        if (!loop || length == 0) return false;
        position = std::fmod(position, static_cast<double>(length));
        return true;
    };
    for (MainVoice& m : mains_) {
        if (!m.used || !m.playing) continue;
        if (!skip(*m.clip, m.position, m.loop)) {
            m.playing = false;
            m.position = 0.0;
        }
        // No sound was made, so the gains jump to their targets; a later Mix would otherwise glide
        // from an outdated level.
        m.lastGain = m.volume;
    }
    for (OneShot& s : shots_) {
        if (s.playing && !skip(*s.clip, s.position, false)) s.playing = false;
        if (s.playing) s.lastGain = mains_[s.source].volume * s.gain;
    }
    lastMaster_ = master_;
}

}  // namespace qv
