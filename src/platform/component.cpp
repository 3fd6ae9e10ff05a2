#include "platform/component.h"

#include "platform/log.h"
#include "platform/routine_scheduler.h"
#include "platform/scene.h"

namespace qv {
namespace {

// Set by GameObject::AddComponent while the component is being constructed.
thread_local GameObject* constructingOwner = nullptr;

GameObject& OwnerBeingBuilt() {
    assert(constructingOwner && "components are made only through GameObject::AddComponent");
    return *constructingOwner;
}

}  // namespace

GameObject::OwnerScope::OwnerScope(GameObject* owner) : previous(constructingOwner) { constructingOwner = owner; }
GameObject::OwnerScope::~OwnerScope() { constructingOwner = previous; }

Component::Component() : gameObject(OwnerBeingBuilt()), transform(gameObject.transform) {
    // Only the base reads the owner; a component made inside this one's constructor sets its own.
    constructingOwner = nullptr;
}

Component::~Component() = default;

bool Component::IsActiveAndEnabled() const { return IsAlive() && enabled_ && gameObject.ActiveInHierarchy(); }

void Component::Destroy() {
    if (!IsAlive()) return;
    RoutineScheduler::StopAllOf(Id());
    MarkDead();
    Scene::NoteDeadComponent();
}

void Component::Destroy(GameObject* object) {
    if (object) object->Destroy();
}

void Component::Destroy(Component* component) {
    if (component) component->Destroy();
}

void Component::OnGui() {
    // Not overridden: the GUI pass can leave this component out from now on.
    hasGui_ = false;
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!IsAlive()) return {};
    if (!gameObject.ActiveInHierarchy()) {
        Log::Warning("A routine can't start on '" + gameObject.Name() + "': the object is inactive.");
        return {};
    }
    return RoutineScheduler::Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { RoutineScheduler::Stop(id); }

void Component::StopAllRoutines() { RoutineScheduler::StopAllOf(Id()); }

}  // namespace qv
