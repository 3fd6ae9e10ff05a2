/*
 * Passes playback calls on to the shared mixer through the voice slot that the constructor takes
 * and the destructor gives back. Clip, volume and loop flag are also kept here, so their getters
 * need no mixer call, while playing state and position are asked of the mixer.
 */
#include "platform/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/log.h"

namespace qv {

AudioSource::AudioSource() : voice_(Audio::Mixer().AddSource()) {
    if (voice_ < 0) Log::Warning("Too many audio sources - this one stays silent.");
}

AudioSource::~AudioSource() {
    if (voice_ >= 0) Audio::Mixer().RemoveSource(voice_);
}

void AudioSource::SetClip(ClipRef clip) {
    clip_ = std::move(clip);
    Audio::Mixer().SetClip(voice_, clip_);
}

void AudioSource::SetVolume(float volume) {
    // std::clamp would let NaN through, so a non-finite volume becomes 0 first; even infinity
    // gives 0, not 1.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    Audio::Mixer().SetVolume(voice_, volume_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    Audio::Mixer().SetLoop(voice_, loop);
}

void AudioSource::Play() { Audio::Mixer().Play(voice_); }

void AudioSource::Stop() { Audio::Mixer().Stop(voice_); }

void AudioSource::PlayOneShot(const ClipRef& clip, float volumeScale) { Audio::Mixer().PlayOneShot(voice_, clip, volumeScale); }

bool AudioSource::IsPlaying() const { return Audio::Mixer().IsPlaying(voice_); }

int AudioSource::OneShotsPlaying() const { return Audio::Mixer().OneShotsPlaying(voice_); }

int AudioSource::TimeSamples() const { return static_cast<int>(Audio::Mixer().Position(voice_)); }

float AudioSource::Time() const {
    if (!clip_) return 0.0f;
    // 22050 samples into a 44100 Hz clip gives 0.5.
    return static_cast<float>(Audio::Mixer().Position(voice_) / clip_->Frequency());
}

}  // namespace qv
