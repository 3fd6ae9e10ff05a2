/*
 * Holds no volume itself; both calls go to the mixer's master volume.
 */
#include "platform/audio_listener.h"

#include "platform/audio.h"

namespace qv {

float AudioListener::Volume() { return Audio::Mixer().MasterVolume(); }

void AudioListener::SetVolume(float volume) { Audio::Mixer().SetMasterVolume(volume); }

}  // namespace qv
