#include "platform/scene.h"

#include <algorithm>

#include "platform/routine_scheduler.h"

namespace qv {

std::vector<GameObject*> Scene::Roots() {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

void Scene::VisitActive(const std::function<bool(GameObject&)>& visit) {
    // Depth first in creation order, skipping inactive subtrees.
    std::vector<GameObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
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
    for (auto& r : roots_) stack.push_back(r.get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        ++n;
        for (auto& c : o->children_) stack.push_back(c.get());
    }
    return n;
}

int Scene::ComponentCount() {
    return static_cast<int>(std::count_if(order_.begin(), order_.end(), [](Component* c) { return c->IsAlive(); }));
}

void Scene::AddRoot(std::unique_ptr<GameObject> root) {
    root->parent_ = nullptr;
    roots_.push_back(std::move(root));
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == root; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<GameObject> taken = std::move(*it);
    roots_.erase(it);
    return taken;
}

void Scene::Bury(std::unique_ptr<GameObject> object) {
    if (object) graveyard_.push_back(std::move(object));
}

void Scene::Register(Component* component) { order_.push_back(component); }

void Scene::FreeDestroyed() {
    if (anyDeadComponent_) {
        anyDeadComponent_ = false;
        std::vector<Component*> dead;
        std::erase_if(order_, [&](Component* c) {
            if (c->IsAlive()) return false;
            dead.push_back(c);
            return true;
        });
        // A component destroyed on its own leaves an object that lives on.
        for (Component* c : dead) {
            GameObject& owner = c->gameObject;
            if (!owner.IsAlive()) continue;
            auto& list = owner.components_;
            auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
            if (it != list.end()) {
                std::unique_ptr<Component> doomed = std::move(*it);
                list.erase(it);
                doomed.reset();
            }
        }
    }
    // Destructors may destroy more; keep going until nothing is left to free.
    while (!graveyard_.empty()) {
        auto batch = std::move(graveyard_);
        graveyard_.clear();
        batch.clear();
        if (anyDeadComponent_) FreeDestroyed();
    }
}

void Scene::Clear() {
    RoutineScheduler::Clear();
    while (!roots_.empty()) roots_.back()->Destroy();
    FreeDestroyed();
    order_.clear();
}

}  // namespace qv
