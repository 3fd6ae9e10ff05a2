#pragma once
// The ears of the scene, and the global output volume that scales every
// source (0 silences all sound without any caller checking).
#include "platform/component.h"

namespace qv {

class AudioListener : public Component {
public:
    static float Volume();
    static void SetVolume(float volume);  // clamped to 0..1
};

}  // namespace qv
