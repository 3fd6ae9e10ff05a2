/*
 * Keeps a tree of scene objects in which one unique_ptr owns each node: in its parent's children_,
 * among the scene's roots or, for the top of a destroyed subtree, with Scene::Bury. Creating,
 * moving and destroying an object are moves of that pointer, and parent_ has to agree with it
 * because TakeFromOwner uses it to find the owner. Destruction has two stages: DestroyTree marks
 * the whole subtree dead, then the top node leaves the hierarchy and its memory goes later.
 */
#include "platform/game_object.h"

#include <algorithm>

#include "platform/routine_scheduler.h"
#include "platform/scene.h"

namespace qv {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
    // Components go first, newest first, while the object and its children still exist.
    while (!components_.empty()) components_.pop_back();
    while (!children_.empty()) children_.pop_back();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    // The constructor is private, so std::make_unique cannot reach it. The raw pointer is taken
    // now because the owning one is moved away below.
    std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
    GameObject* raw = object.get();
    if (parent && !parent->IsAlive()) {
        // Under an object that is already destroyed: dead from the start.
        raw->DestroyTree();
        Scene::Bury(std::move(object));
    } else if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(object));
    } else {
        Scene::AddRoot(std::move(object));
    }
    return raw;
}

GameObject* GameObject::Find(std::string_view name) { return Scene::Find(name); }
GameObject* GameObject::FindWithTag(std::string_view tag) { return Scene::FindWithTag(tag); }

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (!o->activeSelf_) return false;
    }
    return IsAlive();
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Read before the flag changes. An object under an inactive parent was already inactive, so
    // nothing needs stopping.
    const bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    if (wasActive && !active) {
        // Routines end when their object goes inactive.
        std::vector<GameObject*> stack{this};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            for (auto& c : o->components_) RoutineScheduler::StopAllOf(c->Id());
            for (auto& child : o->children_) stack.push_back(child.get());
        }
    }
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
    if (!IsAlive() || parent == parent_) return;
    // Moving an object under itself or a descendant would cut off a loop that owns itself.
    if (parent && (!parent->IsAlive() || parent == this || parent->IsChildOf(this))) return;
    const Vec3 position = transform.Position();
    const float rotation = transform.Rotation();
    const Vec3 scale = transform.LossyScale();

    // Must run while parent_ still names the old owner, whose list it searches.
    std::unique_ptr<GameObject> self = TakeFromOwner();
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(self));
    } else {
        Scene::AddRoot(std::move(self));
    }

    if (keepWorldPosition) {
        transform.SetPosition(position);
        transform.SetRotation(rotation);
        // Local scale is world scale over parent scale: 6 under a parent of 2 gives 3. A zero
        // parent axis cannot be divided by, so the world value is used as it is.
        const Vec3 ps = parent ? parent->transform.LossyScale() : Vec3{1.0f, 1.0f, 1.0f};
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        transform.SetLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
}

std::vector<GameObject*> GameObject::Children() const {
    std::vector<GameObject*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

GameObject* GameObject::Child(int index) const {
    // The negative test comes before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

// The walk starts at the parent, so an object does not count as its own child.
bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_) {
        if (o == ancestor) return true;
    }
    return false;
}

// Only marks; no memory is freed and the tree keeps its shape. Components die first, then the
// children's subtrees, then the object itself.
void GameObject::DestroyTree() {
    for (auto& c : components_) {
        if (c->IsAlive()) c->Destroy();
    }
    for (auto& child : children_) child->DestroyTree();
    MarkDead();
}

// The caller must store the result: dropping it deletes this object. parent_ is left unchanged,
// and erase keeps the siblings in order.
std::unique_ptr<GameObject> GameObject::TakeFromOwner() {
    if (!parent_) return Scene::TakeRoot(this);
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    return self;
}

void GameObject::Destroy() {
    if (!IsAlive()) return;
    DestroyTree();
    // Out of the hierarchy now; the memory waits for the end of the frame.
    std::unique_ptr<GameObject> self = TakeFromOwner();
    Scene::Bury(std::move(self));
}

// The component is stored before OnCreate runs, so GetComponent can already find it there. On a
// dead object it is destroyed at once, with neither registration nor OnCreate.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    components_.push_back(std::move(component));
    if (!IsAlive()) {
        raw->Destroy();
        return;
    }
    Scene::Register(raw);
    raw->OnCreate();
}

std::vector<Component*> GameObject::Components() const {
    std::vector<Component*> out;
    for (const auto& c : components_) {
        if (c->IsAlive()) out.push_back(c.get());
    }
    return out;
}

}  // namespace qv
