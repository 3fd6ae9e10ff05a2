#pragma once
// The audio output of the process: one mixer, fed to the sound device by
// SDL's audio callback, or, headless or without a device, a null backend that
// plays nothing but keeps every voice moving on the process clock (read
// whenever the mixer is asked for), so what plays and at what volume can be
// inspected. Game code uses AudioClip, AudioSource and AudioListener; SDL
// stays inside the platform.
#include "platform/audio_mixer.h"

namespace qv {

class Audio {
public:
    // The rate of the null backend, and the rate asked of a device.
    static constexpr int DefaultRate = 44100;

    // Opens the default output device, or the null backend when headless or
    // when no device opens (with a warning). Call once at start-up, before
    // sounds are made; again after Shutdown is allowed. Main thread.
    static void Init(bool headless);
    // Closes the device; the voices stay, moving on in the null backend.
    static void Shutdown();
    // A device is open and its callback mixes.
    static bool HasDevice();

    // The one mixer. With the null backend every call first moves the voices
    // on by the clock time since the previous call. Main thread.
    static AudioMixer& Mixer();
};

}  // namespace qv
