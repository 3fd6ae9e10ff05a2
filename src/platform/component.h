#pragma once
// Base of every scene component. Made only through GameObject::AddComponent,
// which links it to its object: `gameObject` and `transform` are fixed for its
// life. The engine calls:
//   OnCreate  once, inside AddComponent;
//   Start     once, before its first Update (only while enabled and active);
//   Update    every frame while enabled and its object is active in the hierarchy;
//   OnGui     once per GUI event of the frame while enabled and active (an
//             override must not call the base, which marks "no GUI");
//   OnPause   when the app is paused (true) or resumed (false);
//   OnQuit    once when the app quits.
// After Destroy no callback reaches it and its handles read as none.
#include "platform/routine.h"
#include "platform/scene_object.h"

namespace qv {

class GameObject;
class Transform;

class Component : public SceneObject {
public:
    Component();
    ~Component() override;

    GameObject& gameObject;
    Transform& transform;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // Alive, enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Marks the component dead now and frees it at the end of the frame.
    void Destroy();
    // Null-safe, as qv::Destroy; here so that Destroy(object) reads the same inside a component.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);

    virtual void OnCreate() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnGui();
    virtual void OnPause(bool paused) {}
    virtual void OnQuit() {}

    // Stepwise routines of this component (see routine.h). Starting one on an
    // inactive object logs a warning and starts nothing; disabling the
    // component does not stop them, deactivating or destroying its object does.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // GUI order of this component (lower draws on top and takes input first);
    // set through the GUI while it runs this component's pass.
    int GuiDepth() const { return guiDepth_; }
    void SetGuiDepth(int depth) { guiDepth_ = depth; }
    // False once the engine has seen that OnGui is not overridden.
    bool HasGui() const { return hasGui_; }

    // Same as on the object.
    template <class T>
    T* GetComponent() const;

private:
    friend class Scene;
    friend class GameObject;
    friend class Engine;
    bool enabled_ = true;
    bool started_ = false;
    bool hasGui_ = true;
    int guiDepth_ = 0;
};

}  // namespace qv

// GetComponent and the rest of the object come with game_object.h.
#include "platform/game_object.h"
