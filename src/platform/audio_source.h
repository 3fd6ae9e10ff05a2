#pragma once
// A sound emitter on a scene object: one clip as its main voice (volume,
// loop, play from the start, stop) and any number of one-shots over it, each
// with its own gain. All sources are 2D: the listener hears them alike
// wherever they are. A source made with AddComponent is silent until Play;
// a playing source keeps moving on at volume 0, so a faded-out song goes on
// where it has got to.
#include "platform/audio_clip.h"
#include "platform/component.h"

namespace qv {

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const ClipRef& Clip() const { return clip_; }
    // Stops the main voice and sets its clip (nullptr for none).
    void SetClip(ClipRef clip);
    float Volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);

    // Starts the clip from its first sample (restarting it if it plays).
    void Play();
    // Stops the main voice and the one-shots.
    void Stop();
    // Plays clip once over whatever plays, at Volume() x volumeScale.
    void PlayOneShot(const ClipRef& clip, float volumeScale = 1.0f);

    // The main voice is playing.
    bool IsPlaying() const;
    // One-shots of this source still sounding.
    int OneShotsPlaying() const;
    // Main voice position: in samples of its clip, and in seconds.
    int TimeSamples() const;
    float Time() const;

private:
    int voice_ = -1;
    ClipRef clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
};

}  // namespace qv
