/*
 * Create is the one way to a clip, so its checks hold for all of them: a positive rate and finite
 * samples.
 */
#include "platform/audio_clip.h"

#include <cmath>
#include <limits>

#include "platform/log.h"

namespace qv {

ClipRef AudioClip::Create(std::string name, std::vector<float> samples, int frequency) {
    if (frequency <= 0) {
        Log::Warning("Audio clip '" + name + "' has no sample rate - not made.");
        return nullptr;
    }
    // Lengths are ints everywhere else; a longer clip is cut rather than wrapped.
    if (samples.size() > static_cast<size_t>(std::numeric_limits<int>::max())) samples.resize(std::numeric_limits<int>::max());
    for (float& s : samples) {
        // One NaN would otherwise spread through the sum of all voices.
        if (!std::isfinite(s)) s = 0.0f;
    }
    // The constructor is private, which rules out std::make_shared here.
    return ClipRef(new AudioClip(std::move(name), std::move(samples), frequency));
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency)
    : name_(std::move(name)), samples_(std::move(samples)), frequency_(frequency) {}

}  // namespace qv
