#pragma once
// Keeps every running routine and resumes it when its wait is over. Used by
// Component (start/stop) and Engine (the two resume points of a frame).
#include <cstddef>

#include "platform/routine.h"
#include "platform/scene_object.h"

namespace qv {

class Component;

class RoutineScheduler {
public:
    // Runs the routine up to its first wait; none when it ended at once.
    static RoutineId Start(Component& owner, Routine routine);
    static void Stop(RoutineId id);
    static void StopAllOf(ObjectId owner);
    static bool IsRunning(RoutineId id);

    // Frame step 2: every wait but end-of-frame.
    static void ResumeDue();
    // Frame step 6: end-of-frame waits.
    static void ResumeEndOfFrame();

    // A routine is running now (this is called from inside one).
    static bool IsResuming();
    static std::size_t Count();
    static void Clear();
};

}  // namespace qv
