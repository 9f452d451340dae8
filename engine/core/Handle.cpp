#include "engine/core/Handle.h"

namespace bb {
namespace {
struct Slot {
    void* target = nullptr;
    std::uint32_t generation = 1;
};
// Index 0 is never handed out: a default Id reads empty.
std::vector<Slot> slots(1);
std::vector<std::uint32_t> freeSlots;
} // namespace

HandleTable::Id HandleTable::acquire(void* target) {
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].target = target;
    return {index, slots[index].generation};
}

void HandleTable::release(Id id) {
    if (id.index == 0 || id.index >= slots.size() || slots[id.index].generation != id.generation) {
        return;
    }
    slots[id.index].target = nullptr;
    ++slots[id.index].generation;
    freeSlots.push_back(id.index);
}

void* HandleTable::lookup(Id id) {
    if (id.index == 0 || id.index >= slots.size() || slots[id.index].generation != id.generation) {
        return nullptr;
    }
    return slots[id.index].target;
}

} // namespace bb
