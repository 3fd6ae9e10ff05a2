#pragma once
// Identity and weak handles for everything that lives in the scene (game
// objects and components). A handle holds a slot and a serial; the serial is
// never reused, so a handle to a destroyed object reads as none even when the
// allocator hands its address to a new object. Main thread only.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace qv {

struct ObjectId {
    std::uint32_t slot = 0;
    std::uint64_t serial = 0;  // 0 = none

    constexpr bool IsNone() const { return serial == 0; }
    constexpr bool operator==(const ObjectId&) const = default;
};

// Base of GameObject and Component: an entry in the handle table.
class SceneObject {
public:
    SceneObject();
    virtual ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    ObjectId Id() const { return id_; }
    // False from the moment it is destroyed (its memory lives to the end of the frame).
    bool IsAlive() const { return alive_; }

    // The live object with this id, or nullptr.
    static SceneObject* Lookup(ObjectId id);

protected:
    // Marks this object dead: every handle to it reads as none from now on.
    void MarkDead();

private:
    ObjectId id_;
    bool alive_ = true;
};

// Weak reference to a scene object of type T (GameObject or a component type).
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : id_(object ? object->Id() : ObjectId{}) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : id_(other.Get() ? static_cast<T*>(other.Get())->Id() : ObjectId{}) {}

    // The object, or nullptr once it has been destroyed.
    T* Get() const { return static_cast<T*>(SceneObject::Lookup(id_)); }
    T* operator->() const {
        T* object = Get();
        assert(object && "handle to a destroyed object");
        return object;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNone() const { return Get() == nullptr; }
    void Reset() { id_ = {}; }

    ObjectId Id() const { return id_; }
    // Same identity (two handles to one object, or both none).
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(const T* object) const { return Get() == object; }

private:
    ObjectId id_;
};

}  // namespace qv

template <>
struct std::hash<qv::ObjectId> {
    std::size_t operator()(const qv::ObjectId& id) const noexcept { return std::hash<std::uint64_t>{}(id.serial); }
};
