#pragma once
// The one scene of the process: its root objects, the components in creation
// order (the update order) and the objects waiting to be freed at the end of
// the frame, all held in SceneTables. Main thread only.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/game_object.h"

namespace qv {

class Scene {
public:
    // Live root objects in creation order (a copy).
    static std::vector<GameObject*> Roots();
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    // First / every live T on an object active in the hierarchy, in creation order.
    template <class T>
    static T* FindObjectOfType();
    template <class T>
    static std::vector<T*> FindObjectsOfType();

    // Live components in creation order (dead ones drop out at FreeDestroyed).
    static const std::vector<Component*>& ComponentsInOrder();
    static int ObjectCount();
    static int ComponentCount();

    // Frees what was destroyed; the engine calls this at the end of every frame.
    static void FreeDestroyed();
    // Destroys and frees every object (engine shutdown, tests).
    static void Clear();

private:
    friend class GameObject;
    friend class Component;
    static void AddRoot(std::unique_ptr<GameObject> root);
    static std::unique_ptr<GameObject> TakeRoot(GameObject* root);
    static void Bury(std::unique_ptr<GameObject> object);
    static void Register(Component* component);
    static void VisitActive(const std::function<bool(GameObject&)>& visit);
    static void NoteDeadComponent();
};

template <class T>
T* Scene::FindObjectOfType() {
    for (Component* c : ComponentsInOrder()) {
        if (!c->IsAlive() || !c->gameObject.ActiveInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType() {
    std::vector<T*> found;
    for (Component* c : ComponentsInOrder()) {
        if (!c->IsAlive() || !c->gameObject.ActiveInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
    }
    return found;
}

}  // namespace qv
