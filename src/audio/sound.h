#pragma once
// Sound effects and the player's sound mode. Every effect is made in code
// (there are no sound files): Sound::Init synthesises the fourteen clips
// once at start-up, and every screen then calls Sound::Play. Callers may
// rely on: Play before Init does nothing; a repeat of an effect within its
// minimum gap is dropped silently; effects of different kinds overlap
// freely; the all-off mode silences everything through the listener volume
// without any caller checking. The music reads the mode through MusicOff.
//
// The sound mode is the integer under "muted" in the key-value store,
// read anew at every use: 0 sound and music, 1 all off, 2 music off.
#include <functional>
#include <vector>

#include "audio/sfx.h"
#include "platform/audio_clip.h"
#include "platform/vec.h"
#include "world/seeded_random.h"

namespace qv {

class AudioSource;
class GameObject;

class Sound {
public:
    // Samples per second of every effect.
    static constexpr int Rate = 44100;

    // Once, at the app's creation: a listener on host when the scene has
    // none, the one-shot source, the fourteen clips (Cannon first: the order
    // fixes the noise draws), all start times at -10 s, the listener volume
    // from the mode, then the music, which starts rendering its songs.
    // Later calls do nothing.
    static void Init(GameObject* host);
    // Plays the effect once at volume (0..1) unless it started less than its
    // minimum gap ago (unscaled time).
    static void Play(Sfx sfx, float volume);
    // A scene that is not on screen stays quiet: effects raised while a
    // component at or under root updates are dropped until it is heard again.
    static void SetSilent(GameObject* root, bool silent);

    static int Mode();
    // Stores the mode and saves the store at once; the listener volume
    // becomes 0 in mode 1, else 1.
    static void SetMode(int mode);
    static bool Muted();  // mode 1
    static void SetMuted(bool muted);  // mode 1, or 0
    static bool MusicOff();  // any mode but 0
    // Art name of the sound button's icon.
    static const char* ButtonIcon();
    // The sound button: 0 -> 2 -> 1 -> 0 (any other value -> 0), the new
    // mode's name floated near at (GUI pixels).
    static void CycleMode(Vec2 at);
    // "Sound + music", "Music off" or "All sound off".
    static const char* ModeName(int mode);

    static bool IsInitialized();
    // The effect's clip (nullptr before Init).
    static ClipRef ClipOf(Sfx sfx);
    // The one-shot source (nullptr before Init or once destroyed).
    static AudioSource* Source();
    // One effect's samples; the noise comes from rng, one draw per sample
    // for the effects that use noise.
    static std::vector<float> Make(Sfx sfx, SeededRandom& rng);

    // Tests: the unscaled clock that the gaps are measured on (empty: the
    // engine's), and back to the state before Init.
    static void SetClock(std::function<float()> unscaledNow);
    static void Reset();
};

}  // namespace qv
