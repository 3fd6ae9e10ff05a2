#pragma once
// The tutorial. Early version: only what other subsystems ask of it. The
// component is not built yet, so it never exists and never runs.
namespace qv {

class Tutorial {
public:
    static constexpr int StepCount = 11;

    static inline Tutorial* I = nullptr;
    int step = 0;

    // The component exists and has steps left.
    static bool Active() { return I != nullptr && I->step < StepCount; }
};

}  // namespace qv
