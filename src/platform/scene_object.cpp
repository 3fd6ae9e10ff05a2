#include "platform/scene_object.h"

#include <vector>

namespace qv {
namespace {

struct Slot {
    SceneObject* object = nullptr;
    std::uint64_t serial = 0;
};

// Slot 0 is never used, so a default ObjectId finds nothing.
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);
    return slots;
}
std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}
std::uint64_t nextSerial = 1;

}  // namespace

SceneObject::SceneObject() {
    auto& slots = Slots();
    auto& free = FreeSlots();
    std::uint32_t slot;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    }
    id_ = {slot, nextSerial++};
    slots[slot] = {this, id_.serial};
}

SceneObject::~SceneObject() {
    MarkDead();
    FreeSlots().push_back(id_.slot);
}

void SceneObject::MarkDead() {
    if (!alive_) return;
    alive_ = false;
    // The slot stays taken until the memory goes, so no one else gets it meanwhile.
    Slots()[id_.slot].object = nullptr;
}

SceneObject* SceneObject::Lookup(ObjectId id) {
    if (id.serial == 0) return nullptr;
    const auto& slots = Slots();
    if (id.slot >= slots.size()) return nullptr;
    const Slot& s = slots[id.slot];
    return s.serial == id.serial ? s.object : nullptr;
}

}  // namespace qv
