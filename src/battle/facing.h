#pragma once
// The facing rule of every picture that turns (ship bodies, turrets, harpoon
// shots): pictures point up, so facing (dx, dy) is atan2(dy, dx) in degrees
// minus 90 about the view axis. Rotations are degrees, counter-clockwise.
#include <cmath>

namespace qv {

struct Facing {
    static float Toward(float dx, float dy) { return std::atan2(dy, dx) * (180.0f / 3.14159265f) - 90.0f; }

    // Signed shortest turn from `from` to `to`, in (-180, 180].
    static float DeltaAngle(float from, float to) {
        float d = std::fmod(to - from, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        if (d <= -180.0f) d += 360.0f;
        return d;
    }

    // Turns from current toward target by at most maxDegrees, the shorter way,
    // landing on the target exactly when it is that close.
    static float TurnToward(float current, float target, float maxDegrees) {
        const float d = DeltaAngle(current, target);
        if (std::fabs(d) <= maxDegrees) return target;
        return current + (d > 0.0f ? maxDegrees : -maxDegrees);
    }
};

}  // namespace qv
