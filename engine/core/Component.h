#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace bb {

class Collider;
class GameObject;
class Transform;
class World;
struct TypeInfo;

/// The per-frame hooks of a component class, one bit each.
using HookMask = std::uint8_t;
inline constexpr HookMask fixedUpdateHook = 1;
inline constexpr HookMask updateHook = 2;
inline constexpr HookMask lateUpdateHook = 4;
inline constexpr HookMask allHooks = fixedUpdateHook | updateHook | lateUpdateHook;

/// Base of every component. Hooks run only while the object is active in the hierarchy (and,
/// for start and the per-frame hooks, while the component is enabled).
class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& gameObject() const {
        BB_ASSERT(object_ != nullptr, "a component used before it was added to an object");
        return *object_;
    }
    Transform& transform() const;
    World& world() const;
    const TypeInfo* type() const { return type_; }
    HandleTable::Id handleId() const { return handle_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Active in the hierarchy, enabled and not being destroyed.
    bool isActiveAndEnabled() const;

    /// Starts a timed routine owned by this component: it ends with the component and when the
    /// object is deactivated.
    Routines::Id startRoutine(Routine routine);
    void stopAllRoutines();

    // Hooks. The world calls fixedUpdate, update and lateUpdate only on components whose class
    // overrides them (see overriddenHooks).
    virtual void onCreate() {}
    virtual void onStart() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(Collider&) {}
    virtual void onTapped() {}

  private:
    friend class GameObject;
    friend class World;

    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    HandleTable::Id handle_{};
    std::vector<Routines::Id> routines_;
    HookMask hooks_ = allHooks;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool destroying_ = false;
    // Whether onEnable has run without a matching onDisable.
    bool live_ = false;
};

/// The per-frame hooks T overrides, known at compile time: `&T::update` names Component's
/// own member, and so has Component's member type, unless T or a class between overrides it.
template <class T> constexpr HookMask overriddenHooks() {
    static_assert(std::is_base_of_v<Component, T>);
    using Hook = void (Component::*)();
    HookMask mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), Hook>) {
        mask |= fixedUpdateHook;
    }
    if constexpr (!std::is_same_v<decltype(&T::update), Hook>) {
        mask |= updateHook;
    }
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), Hook>) {
        mask |= lateUpdateHook;
    }
    return mask;
}

} // namespace bb
