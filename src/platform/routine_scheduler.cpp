/*
 * Holds one table of entries, each owning a suspended coroutine frame, and drives them in two
 * passes per frame. Start registers a frame and runs it at once; after each resume, Advance turns
 * the wait left in the promise into the entry's due data, which IsDue checks in later passes.
 * Stopping only marks an entry, and Sweep later removes it and destroys its frame. The state is
 * shared and has no locking.
 */
#include "platform/routine_scheduler.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/log.h"
#include "platform/time.h"

namespace qv {
namespace {

// Entries sit behind unique_ptr, so a reference to one survives growth of the vector while its
// routine starts others.
struct Entry {
    RoutineId id;
    ObjectId owner;
    Routine::Handle handle;
    int issuedFrame = 0;
    bool issuedAtEndOfFrame = false;
    double resumeAt = 0.0;
    bool stopped = false;
};

std::vector<std::unique_ptr<Entry>> entries;
// Starts at 1 because id 0 means none; ids are not reused, so an old id can't match a newer
// routine.
std::uint64_t nextId = 1;
bool inEndOfFrame = false;
int depth = 0;  // nesting of resumes; sweeping waits for the outermost

Entry* FindEntry(RoutineId id) {
    for (auto& e : entries) {
        if (e->id == id && !e->stopped) return e.get();
    }
    return nullptr;
}

// Does nothing while a routine is being resumed: destroying a frame that is still executing is
// undefined, and erasing would shift the indexes that Register and ResumePass hold.
void Sweep() {
    if (depth > 0) return;
    std::vector<Routine::Handle> dead;
    std::erase_if(entries, [&](const std::unique_ptr<Entry>& e) {
        if (!e->stopped) return false;
        if (e->handle) dead.push_back(e->handle);
        return true;
    });
    // Frames go after the list is settled: their locals' destructors may start or stop routines.
    for (auto h : dead) h.destroy();
}

RoutineId Register(ObjectId owner, Routine::Handle handle);

// Resumes one routine and reads what it waits for next.
void Advance(Entry& entry) {
    ++depth;
    // An exception in the body doesn't escape here; the promise stores it, so depth is always
    // restored.
    entry.handle.resume();
    --depth;
    auto& promise = entry.handle.promise();
    if (entry.handle.done()) {
        if (promise.error) {
            try {
                std::rethrow_exception(promise.error);
            } catch (const std::exception& e) {
                Log::Exception(std::string("Routine stopped by an exception: ") + e.what());
            } catch (...) {
                Log::Exception("Routine stopped by an unknown exception");
            }
        }
        entry.stopped = true;
        return;
    }
    entry.issuedFrame = Time::FrameCount();
    entry.issuedAtEndOfFrame = inEndOfFrame;
    switch (promise.wait.kind) {
        // At game time 2.0 a wait of 0.5 gives 2.5, and the first later frame at or past 2.5
        // resumes it.
        case WaitKind::Seconds: entry.resumeAt = Time::GameTimeAsDouble() + promise.wait.seconds; break;
        case WaitKind::RealSeconds: entry.resumeAt = Time::RealtimeSinceStartupAsDouble() + promise.wait.seconds; break;
        case WaitKind::Routine:
            if (promise.child) {
                std::unique_ptr<Routine> child = std::move(promise.child);
                Routine::Handle h = child->Release();
                // The child runs to its first wait right here. If it ends at once the id is none,
                // which FindEntry never finds, so the parent is due next frame.
                if (h) promise.wait.routine = Register(entry.owner, h);
            }
            break;
        default: break;
    }
}

RoutineId Register(ObjectId owner, Routine::Handle handle) {
    auto entry = std::make_unique<Entry>();
    entry->id = {nextId++};
    entry->owner = owner;
    entry->handle = handle;
    Entry* raw = entry.get();
    entries.push_back(std::move(entry));
    const RoutineId id = raw->id;
    // entries may grow while it runs; keep the index, not the pointer.
    const std::size_t index = entries.size() - 1;
    Advance(*entries[index]);
    (void)raw;
    // None also when the routine was stopped during its first step.
    return entries[index]->stopped ? RoutineId{} : id;
}

bool IsDue(const Entry& e, bool endOfFrame) {
    const auto& wait = e.handle.promise().wait;
    const int frame = Time::FrameCount();
    if (endOfFrame) {
        if (wait.kind != WaitKind::EndOfFrame) return false;
        // A wait issued in frame 10's updates is due at the end of frame 10; one issued during
        // that end-of-frame pass is due in frame 11.
        return e.issuedFrame < frame || !e.issuedAtEndOfFrame;
    }
    if (wait.kind == WaitKind::EndOfFrame || e.issuedFrame >= frame) return false;
    switch (wait.kind) {
        case WaitKind::NextFrame: return true;
        case WaitKind::Seconds: return Time::GameTimeAsDouble() >= e.resumeAt;
        case WaitKind::RealSeconds: return Time::RealtimeSinceStartupAsDouble() >= e.resumeAt;
        case WaitKind::Until: return !wait.until || wait.until();
        // A child sits after its parent in the list, so when it ends in frame 10 the parent has
        // already been checked and goes on in frame 11.
        case WaitKind::Routine: return FindEntry(wait.routine) == nullptr;
        case WaitKind::EndOfFrame: return false;
    }
    return false;
}

void ResumePass(bool endOfFrame) {
    inEndOfFrame = endOfFrame;
    // Routines started during the pass wait from this frame on, so a plain index walk is enough.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& e = *entries[i];
        if (e.stopped) continue;
        if (!SceneObject::Lookup(e.owner)) {
            e.stopped = true;
            continue;
        }
        if (!IsDue(e, endOfFrame)) continue;
        Advance(*entries[i]);
    }
    inEndOfFrame = false;
    Sweep();
}

}  // namespace

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    // Release empties the Routine, so its destructor won't destroy the frame the entry now owns.
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    const RoutineId id = Register(owner.Id(), handle);
    Sweep();
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    if (Entry* e = FindEntry(id)) e->stopped = true;
    Sweep();
}

void RoutineScheduler::StopAllOf(ObjectId owner) {
    for (auto& e : entries) {
        if (e->owner == owner) e->stopped = true;
    }
    Sweep();
}

bool RoutineScheduler::IsRunning(RoutineId id) { return FindEntry(id) != nullptr; }

void RoutineScheduler::ResumeDue() { ResumePass(false); }
void RoutineScheduler::ResumeEndOfFrame() { ResumePass(true); }

bool RoutineScheduler::IsResuming() { return depth > 0; }

std::size_t RoutineScheduler::Count() {
    std::size_t n = 0;
    // Stopped entries can linger until a sweep, so the list's size would count too many.
    for (auto& e : entries) n += e->stopped ? 0 : 1;
    return n;
}

void RoutineScheduler::Clear() {
    for (auto& e : entries) e->stopped = true;
    depth = 0;
    Sweep();
}

}  // namespace qv
