#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace bb {

class GameObject;

/// Position, z rotation (degrees) and scale, local to the parent. World values are derived
/// through the parents.
class Transform {
  public:
    Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    const Vec3& localPosition() const { return localPosition_; }
    float localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(Vec3 local) { write(localPosition_, local); }
    void setLocalRotation(float localDegrees) { write(localRotation_, localDegrees); }
    void setLocalScale(Vec3 local) { write(localScale_, local); }
    /// Taken anew, from one counter for all transforms, by every write that changes a stored
    /// bit: while it stays, the local pose has not changed.
    std::uint64_t poseStamp() const { return poseStamp_; }

    Vec3 position() const;
    void setPosition(Vec3 world);
    float rotation() const;
    void setRotation(float worldDegrees);
    Vec3 lossyScale() const;
    /// Maps a point from this transform's local space to world space.
    Vec2 transformPoint(Vec2 local) const;
    Vec2 inverseTransformPoint(Vec2 world) const;

    GameObject& gameObject() const { return *owner_; }

  private:
    friend class GameObject;
    static std::uint64_t newPoseStamp();
    // Compared as memory: -0 after 0 is a change, the same NaN written again is not.
    template <class T> void write(T& field, const T& value) {
        if (std::memcmp(&field, &value, sizeof(T)) != 0) {
            field = value;
            poseStamp_ = newPoseStamp();
        }
    }

    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    std::uint64_t poseStamp_ = newPoseStamp();
    GameObject* owner_ = nullptr;
};

class GameObject {
  public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& world() const { return *world_; }
    HandleTable::Id handleId() const { return handle_; }

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);
    /// Counts layer changes of all objects: while it stays, no object's layer has changed.
    static std::uint64_t layerChanges();

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool destroyed() const { return destroying_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    /// Re-parents; keepWorldPosition holds the world position instead of the local one.
    void setParent(GameObject* parent, bool keepWorldPosition = false);
    /// First descendant (depth first) with this name, active or not.
    GameObject* findChild(const std::string& name) const;

    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren() const;
    template <class T> T* addComponent();
    /// Adds a component made elsewhere (the data loader); runs onCreate if the object is live.
    /// `type` is the component's own registered type, or null.
    Component& addComponent(std::unique_ptr<Component> component, const TypeInfo* type);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class World;
    friend class Component;
    Component& attach(std::unique_ptr<Component> component, const TypeInfo* type, HookMask hooks);
    void refreshActiveInHierarchy(bool parentActive);
    void detachFromParent();

    World* world_;
    HandleTable::Id handle_{};
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool survivesLoads_ = false;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::size_t worldIndex_ = 0;
};

template <class T> T* GameObject::getComponent() const {
    for (const auto& c : components_) {
        if (!c->destroying_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroying_) {
            found.push_back(t);
        }
    }
    return found;
}

template <class T> T* GameObject::getComponentInChildren() const {
    if (T* own = getComponent<T>()) {
        return own;
    }
    for (GameObject* child : children_) {
        if (T* found = child->getComponentInChildren<T>()) {
            return found;
        }
    }
    return nullptr;
}

} // namespace bb

namespace bb {
/// The registered type information of a C++ type, if it was registered.
const TypeInfo* registeredType(std::type_index type);

template <class T> T* GameObject::addComponent() {
    auto component = std::make_unique<T>();
    T* raw = component.get();
    attach(std::move(component), registeredType(std::type_index(typeid(T))), overriddenHooks<T>());
    return raw;
}
} // namespace bb
