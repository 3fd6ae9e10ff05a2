#pragma once
// Sound effects. Early version: the effects are not synthesised yet and
// Sound::Init does not exist, so every request comes "before start-up" and,
// as callers may rely on, plays nothing and never fails.
#include "audio/sfx.h"

namespace qv {

class Sound {
public:
    // volume 0..1, the one-shot's volume scale.
    static void Play(Sfx sfx, float volume) {}
};

}  // namespace qv
