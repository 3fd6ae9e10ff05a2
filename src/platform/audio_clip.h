#pragma once
// A sound held in memory: mono float samples at their own rate, with a name.
// A clip never changes after creation, so the mixer thread may read it while
// the main thread shares it; everyone holds it through a ClipRef.
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qv {

class AudioClip;
using ClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    // Takes the samples over. nullptr (and a warning) when frequency is not
    // positive; samples that are not finite become silence.
    static ClipRef Create(std::string name, std::vector<float> samples, int frequency);

    const std::string& Name() const { return name_; }
    // Length in samples.
    int Samples() const { return static_cast<int>(samples_.size()); }
    // Samples per second.
    int Frequency() const { return frequency_; }
    // Length in seconds.
    float Length() const { return static_cast<float>(Samples()) / static_cast<float>(frequency_); }
    std::span<const float> Data() const { return samples_; }

private:
    AudioClip(std::string name, std::vector<float> samples, int frequency);

    std::string name_;
    std::vector<float> samples_;
    int frequency_ = 0;
};

}  // namespace qv
