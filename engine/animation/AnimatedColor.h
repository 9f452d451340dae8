#pragma once

#include "engine/animation/AnimationClip.h"

#include <functional>
#include <typeindex>

namespace bb {

class Component;

/// How keyed "color" and "alpha" read and write one component type, as r, g, b, a in 0..1.
struct ColorAccess {
    std::function<KeyValue(const Component&)> get;
    std::function<void(Component&, const KeyValue&)> set;
};

/// Makes a component type's colour animatable (sprite renderers are added by the engine;
/// interface images and canvas groups can be added the same way). A later call for the same
/// type replaces the earlier one.
void addAnimatedColorType(std::type_index type, ColorAccess access);

template <class T, class Get, class Set> void addAnimatedColorType(Get get, Set set) {
    addAnimatedColorType(
        std::type_index(typeid(T)),
        ColorAccess{[get](const Component& c) { return get(static_cast<const T&>(c)); },
                    [set](Component& c, const KeyValue& v) { set(static_cast<T&>(c), v); }});
}

/// The access for a component, by its own type or a registered base; null when its colour
/// cannot be animated.
const ColorAccess* animatedColorAccess(const Component& component);

} // namespace bb
