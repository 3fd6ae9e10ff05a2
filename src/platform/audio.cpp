/*
 * Owns the process's one mixer and moves its voices on in one of two ways. With an open device,
 * SDL's audio thread calls Callback, which mixes into SDL's buffer. Without one, Mixer turns the
 * clock time since the last call into frames and skips the voices ahead. Init chooses between the
 * two, and its failures end in the silent way.
 */
#include "platform/audio.h"

#include <SDL.h>

#include <cmath>
#include <string>

#include "platform/clock.h"
#include "platform/log.h"

namespace qv {
namespace {

struct Output {
    AudioMixer mixer{Audio::DefaultRate};
    SDL_AudioDeviceID device = 0;
    int channels = 2;
    bool sdlAudio = false;
    // Null backend: clock time already turned into frames, and the part of a frame left over.
    double lastSync = 0.0;
    double carry = 0.0;
    bool synced = false;
};

// Never destroyed: sources freed during exit still reach the mixer.
Output& Out() {
    static Output* output = new Output;
    return *output;
}

void Callback(void* userdata, Uint8* stream, int len) {
    auto& out = *static_cast<Output*>(userdata);
    // The length is in bytes: 8192 bytes of two-channel float audio are 1024 frames.
    const int frames = len / static_cast<int>(sizeof(float) * out.channels);
    out.mixer.Mix(reinterpret_cast<float*>(stream), frames, out.channels);
}

void StartNull(Output& out) {
    // The next Mixer call then only takes the time, so time spent before the switch is not added
    // to the voices.
    out.synced = false;
    out.carry = 0.0;
}

}  // namespace

void Audio::Init(bool headless) {
    Output& out = Out();
    // Closes an earlier device first, so a repeated Init does not leave it open.
    Shutdown();
    if (headless) {
        out.mixer.SetOutputRate(DefaultRate);
        StartNull(out);
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No audio output (") + SDL_GetError() + ") - playing silently.");
        StartNull(out);
        return;
    }
    out.sdlAudio = true;
    SDL_AudioSpec want{};
    want.freq = DefaultRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    want.userdata = &out;
    SDL_AudioSpec have{};
    // Rate and channel count may differ from the request, and both are taken over below. The
    // sample format may not, because Callback writes floats.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                                         SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0 || have.channels < 1 || have.freq < 1) {
        Log::Warning(std::string("No audio device (") + SDL_GetError() + ") - playing silently.");
        if (device != 0) SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        out.sdlAudio = false;
        StartNull(out);
        return;
    }
    out.channels = have.channels;
    out.mixer.SetOutputRate(have.freq);
    out.device = device;
    // SDL opens devices paused; channels and rate must be in place before the callback starts
    // using them.
    SDL_PauseAudioDevice(device, 0);
}

void Audio::Shutdown() {
    Output& out = Out();
    if (out.device != 0) {
        SDL_CloseAudioDevice(out.device);  // waits for a running callback
        out.device = 0;
    }
    if (out.sdlAudio) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        out.sdlAudio = false;
    }
    StartNull(out);
}

bool Audio::HasDevice() { return Out().device != 0; }

AudioMixer& Audio::Mixer() {
    Output& out = Out();
    // The callback already moves the voices; advancing them here too would count the time twice.
    if (out.device != 0) return out.mixer;
    const double now = Clock::SinceStart();
    if (!out.synced || now < out.lastSync) {
        // First use, or the clock was restarted (tests): count from here.
        out.synced = true;
        out.lastSync = now;
        out.carry = 0.0;
        return out.mixer;
    }
    // The fraction is carried so short steps don't lose time: at 44100 Hz, 0.016 seconds are 705.6
    // frames, so 705 now and 0.6 kept; the next 0.016 make 706.2.
    const double frames = (now - out.lastSync) * out.mixer.OutputRate() + out.carry;
    out.lastSync = now;
    const double whole = std::floor(frames);
    out.carry = frames - whole;
    if (whole >= 1.0) out.mixer.Advance(static_cast<int64_t>(whole));
    return out.mixer;
}

}  // namespace qv
