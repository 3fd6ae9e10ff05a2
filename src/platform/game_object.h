#pragma once
// A scene object: name, tag, active flag, transform, its components (in the
// order they were added) and its children (in a stable order). The scene owns
// root objects and every object owns its children and components; everyone
// else keeps a Handle. Destroy marks the object and its children dead at
// once and frees them at the end of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/transform.h"

namespace qv {

class GameObject final : public SceneObject {
public:
    // A new active object at the origin, a root or a child of parent.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // First live object, active in the hierarchy, with that name / tag (creation order).
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);

    ~GameObject() override;

    Transform transform{*this};

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool ActiveSelf() const { return activeSelf_; }
    // Active itself and every parent up to the root.
    bool ActiveInHierarchy() const;
    // Deactivating stops the routines of every component in the subtree.
    void SetActive(bool active);

    GameObject* Parent() const { return parent_; }
    // Moves this object under parent (nullptr: a root), last among its children.
    // keepWorldPosition keeps world position, rotation and scale.
    void SetParent(GameObject* parent, bool keepWorldPosition = true);
    // The live children in order (a copy: safe to destroy them while iterating).
    std::vector<GameObject*> Children() const;
    int ChildCount() const { return static_cast<int>(children_.size()); }
    GameObject* Child(int index) const;
    // Direct child with that name, or nullptr.
    GameObject* FindChild(std::string_view name) const;
    bool IsChildOf(const GameObject* ancestor) const;

    // Marks this object, its children and all their components dead now.
    void Destroy();

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // First live component of type T (in the order added), or nullptr.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // First T on this object or any live descendant (depth first).
    template <class T>
    T* GetComponentInChildren() const;
    // Live components in the order added.
    std::vector<Component*> Components() const;

private:
    friend class Scene;
    friend class Component;
    explicit GameObject(std::string name);

    struct OwnerScope {
        explicit OwnerScope(GameObject* owner);
        ~OwnerScope();
        GameObject* previous;
    };
    void Attach(std::unique_ptr<Component> component);
    void DestroyTree();
    // Moves this object out of its parent's children (or the scene's roots).
    std::unique_ptr<GameObject> TakeFromOwner();

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;     // live children only
    std::vector<std::unique_ptr<Component>> components_;   // dead ones until the end of the frame
};

// Null-safe destroy.
inline void Destroy(GameObject* object) {
    if (object) object->Destroy();
}
inline void Destroy(Component* component) {
    if (component) component->Destroy();
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    std::unique_ptr<T> component;
    {
        OwnerScope scope(this);
        component = std::make_unique<T>(std::forward<Args>(args)...);
    }
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (!c->IsAlive()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
        if (!c->IsAlive()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    }
    return found;
}

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (T* own = GetComponent<T>()) return own;
    for (const auto& child : children_) {
        if (T* found = child->GetComponentInChildren<T>()) return found;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject.GetComponent<T>();
}

}  // namespace qv
