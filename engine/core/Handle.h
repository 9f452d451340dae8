#pragma once

#include "engine/core/Assert.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace bb {

class Component;
class GameObject;

/// Slots with generations: a freed slot bumps its generation, so every handle to it reads empty.
class HandleTable {
  public:
    struct Id {
        std::uint32_t index = 0;
        std::uint32_t generation = 0;
    };
    static Id acquire(void* target);
    static void release(Id id);
    /// Inline: every weak reference followed in a frame comes here.
    static void* lookup(Id id) {
        if (id.index == 0 || id.index >= slots_.size() ||
            slots_[id.index].generation != id.generation) {
            return nullptr;
        }
        return slots_[id.index].target;
    }

  private:
    struct Slot {
        void* target;
        std::uint32_t generation;
    };
    // Index 0 is never handed out: a default Id reads empty.
    static inline std::vector<Slot> slots_{Slot{nullptr, 1}};
    static inline std::vector<std::uint32_t> freeSlots_;
};

/// A weak reference to a scene object or a component. Reads as empty once its target is
/// destroyed, so nothing dangles across frames.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target != nullptr) {
            id_ = target->handleId();
        }
    }
    T* get() const {
        void* p = HandleTable::lookup(id_);
        if (p == nullptr) {
            return nullptr;
        }
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(static_cast<Component*>(p));
        } else {
            return static_cast<T*>(p);
        }
    }
    /// Only on a reference known to be set: test it (or use get()) first.
    T* operator->() const { return target(); }
    T& operator*() const { return *target(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }

  private:
    T* target() const {
        T* p = get();
        BB_ASSERT(p != nullptr,
                  "an empty reference was followed: its target is gone or was never set");
        return p;
    }
    HandleTable::Id id_{};
};

} // namespace bb
