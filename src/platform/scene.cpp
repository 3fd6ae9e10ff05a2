/*
 * Answers searches over the object tree and carries out the ownership moves by which objects
 * enter, leave and finally die. Roots own their subtrees, while order holds plain pointers to
 * components. Destroyed things keep their memory until FreeDestroyed, which first drops dead
 * components from order and then empties the graveyard. The searches by name and tag skip inactive
 * objects, while ObjectCount includes them.
 */
#include "platform/scene.h"

#include <algorithm>

#include "platform/routine_scheduler.h"
#include "platform/scene_tables.h"

namespace qv {
namespace {

SceneTables& T() { return SceneTables::Get(); }

}  // namespace

const std::vector<Component*>& Scene::ComponentsInOrder() { return T().order; }

void Scene::NoteDeadComponent() { T().anyDeadComponent = true; }

std::vector<GameObject*> Scene::Roots() {
    std::vector<GameObject*> out;
    out.reserve(T().roots.size());
    for (const auto& r : T().roots) out.push_back(r.get());
    return out;
}

void Scene::VisitActive(const std::function<bool(GameObject&)>& visit) {
    // Depth first in creation order, skipping inactive subtrees.
    std::vector<GameObject*> stack;
    // Pushed in reverse, so that the first root is popped first; children are pushed likewise,
    // which puts a whole subtree before the next sibling.
    for (auto it = T().roots.rbegin(); it != T().roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->IsAlive() || !o->activeSelf_) continue;
        if (visit(*o)) return;
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
}

GameObject* Scene::Find(std::string_view name) {
    GameObject* found = nullptr;
    VisitActive([&](GameObject& o) {
        if (o.Name() != name) return false;
        found = &o;
        return true;
    });
    return found;
}

GameObject* Scene::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    VisitActive([&](GameObject& o) {
        if (o.Tag() != tag) return false;
        found = &o;
        return true;
    });
    return found;
}

int Scene::ObjectCount() {
    int n = 0;
    std::vector<GameObject*> stack;
    for (auto& r : T().roots) stack.push_back(r.get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        ++n;
        for (auto& c : o->children_) stack.push_back(c.get());
    }
    return n;
}

int Scene::ComponentCount() {
    return static_cast<int>(std::count_if(T().order.begin(), T().order.end(), [](Component* c) { return c->IsAlive(); }));
}

void Scene::AddRoot(std::unique_ptr<GameObject> root) {
    root->parent_ = nullptr;
    // A root added again goes to the end, behind the existing ones.
    T().roots.push_back(std::move(root));
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* root) {
    auto it = std::find_if(T().roots.begin(), T().roots.end(), [&](const auto& r) { return r.get() == root; });
    // Null when the object is not a root; otherwise ownership passes to the caller, and dropping
    // the result frees the object.
    if (it == T().roots.end()) return nullptr;
    std::unique_ptr<GameObject> taken = std::move(*it);
    T().roots.erase(it);
    return taken;
}

void Scene::Bury(std::unique_ptr<GameObject> object) {
    if (object) T().graveyard.push_back(std::move(object));
}

void Scene::Register(Component* component) { T().order.push_back(component); }

void Scene::FreeDestroyed() {
    if (T().anyDeadComponent) {
        // Cleared before anything is freed, so that a component dying in a destructor below sets
        // it again and isn't missed.
        T().anyDeadComponent = false;
        std::vector<Component*> dead;
        std::erase_if(T().order, [&](Component* c) {
            if (c->IsAlive()) return false;
            dead.push_back(c);
            return true;
        });
        // A component destroyed on its own leaves an object that lives on.
        for (Component* c : dead) {
            GameObject& owner = c->gameObject;
            // A dead owner still owns its components, so they are freed along with it.
            if (!owner.IsAlive()) continue;
            auto& list = owner.components_;
            auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
            if (it != list.end()) {
                // Taken out of the list before its destructor runs, so code called from there
                // finds the list settled.
                std::unique_ptr<Component> doomed = std::move(*it);
                list.erase(it);
                doomed.reset();
            }
        }
    }
    // Destructors may destroy more; keep going until nothing is left to free.
    while (!T().graveyard.empty()) {
        // Moving the batch out lets a destructor bury more objects without changing the vector
        // being cleared.
        auto batch = std::move(T().graveyard);
        T().graveyard.clear();
        batch.clear();
        if (T().anyDeadComponent) FreeDestroyed();
    }
}

void Scene::Clear() {
    // Routines go first, while the components their frames may refer to still exist.
    RoutineScheduler::Clear();
    while (!T().roots.empty()) T().roots.back()->Destroy();
    FreeDestroyed();
    T().order.clear();
}

}  // namespace qv
