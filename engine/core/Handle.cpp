/*
 * Hands out slot ids whose generation tells a slot's present holder from earlier ones.
 */
#include "engine/core/Handle.h"

namespace bb {

HandleTable::Id HandleTable::acquire(void* target) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({nullptr, 1});
    }
    slots_[index].target = target;
    return {index, slots_[index].generation};
}

void HandleTable::release(Id id) {
    if (id.index == 0 || id.index >= slots_.size() ||
        slots_[id.index].generation != id.generation) {
        return;
    }
    slots_[id.index].target = nullptr;
    // Makes ids already handed out stale: after release, {3, 1} no longer matches slot 3, now at
    // generation 2.
    ++slots_[id.index].generation;
    freeSlots_.push_back(id.index);
}

} // namespace bb
