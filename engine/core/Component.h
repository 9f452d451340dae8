#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <vector>

namespace bb {

class Collider;
class GameObject;
class Transform;
class World;
struct TypeInfo;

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

    // Hooks.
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
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool destroying_ = false;
    // Whether onEnable has run without a matching onDisable.
    bool live_ = false;
};

} // namespace bb
