#pragma once
// The music player: one component on the app's root object that plays the
// two songs as looping clips and crossfades when the screen changes. Both
// songs start rendering on worker tasks at its creation, so start-up never
// waits; the main thread only polls the tasks and takes a song when its
// track is first wanted after the render has finished. Fades run on
// unscaled time, so they go on while the game's time scale is 0.
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "audio/track.h"
#include "platform/audio_clip.h"
#include "platform/audio_source.h"
#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/tasks.h"

namespace qv {

class GameObject;

class Music : public Component {
public:
    // Samples per second of both songs.
    static constexpr int Rate = 22050;
    // Full volume of each track, by Track.
    static constexpr std::array<float, TrackCount> Volume = {0.0f, 0.5f, 0.42f};

    // The instance; nullptr until Create.
    static inline Music* I = nullptr;

    // A song's render started in the background.
    using Renderer = std::function<Task<std::vector<float>>(Track)>;

    // Adds the player to host, its two silent looping sources, and starts
    // rendering Calm, then Battle. Returns at once.
    static void Create(GameObject* host);
    // Records the wanted track; the switch happens in a later update, once
    // its song is ready. Nothing while there is no player.
    static void Play(Track track);

    // Tests: how renders start (empty: on the task pool).
    static void SetRenderer(Renderer renderer);

    ~Music() override;
    void Update() override;
    // One frame of the player, dt unscaled seconds.
    void Step(float dt);

    Track Wanted() const { return want_; }
    Track Playing() const { return playing_; }
    // The source carrying the wanted track, and the one fading out.
    AudioSource* Now() const { return now_.Get(); }
    AudioSource* Old() const { return old_.Get(); }

private:
    bool TakeRender(Track track);

    Handle<AudioSource> now_;
    Handle<AudioSource> old_;
    Track want_ = Track::Calm;
    Track playing_ = Track::None;
    std::map<Track, Task<std::vector<float>>> jobs_;
    std::map<Track, ClipRef> clips_;
};

}  // namespace qv
