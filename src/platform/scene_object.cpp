/*
 * Gives each scene object a slot in the shared table and a fresh serial, and finds live objects
 * again by that pair.
 */
#include "platform/scene_object.h"

#include <vector>

#include "platform/scene_tables.h"

namespace qv {
namespace {

SceneTables& T() { return SceneTables::Get(); }

}  // namespace

SceneObject::SceneObject() {
    auto& slots = T().slots;
    auto& free = T().freeSlots;
    std::uint32_t slot;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    }
    id_ = {slot, T().nextSerial++};
    slots[slot] = {this, id_.serial};
}

SceneObject::~SceneObject() {
    MarkDead();
    // Only now may a new object take the slot.
    T().freeSlots.push_back(id_.slot);
}

void SceneObject::MarkDead() {
    if (!alive_) return;
    alive_ = false;
    // The slot stays taken until the memory goes, so no one else gets it meanwhile.
    T().slots[id_.slot].object = nullptr;
}

SceneObject* SceneObject::Lookup(ObjectId id) {
    if (id.serial == 0) return nullptr;
    const auto& slots = T().slots;
    if (id.slot >= slots.size()) return nullptr;
    const SceneTables::Slot& s = slots[id.slot];
    // If slot 3 held serial 7 and now holds 12, an old id {3, 7} fails the comparison and finds
    // nothing.
    return s.serial == id.serial ? s.object : nullptr;
}

}  // namespace qv
