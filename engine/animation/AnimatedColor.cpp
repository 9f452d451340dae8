/*
 * Keeps one process-wide table from component type to colour access, searched by a component's
 * exact type first and by its registered bases after that.
 */
#include "engine/animation/AnimatedColor.h"

#include "engine/core/Registry.h"

#include <unordered_map>

namespace bb {
namespace {
std::unordered_map<std::type_index, ColorAccess>& table() {
    static std::unordered_map<std::type_index, ColorAccess> types;
    return types;
}
} // namespace

void addAnimatedColorType(std::type_index type, ColorAccess access) {
    table()[type] = std::move(access);
}

// The pointer stays good when more types are added, because an unordered_map does not move its
// elements.
const ColorAccess* animatedColorAccess(const Component& component) {
    auto& types = table();
    if (auto it = types.find(std::type_index(typeid(component))); it != types.end()) {
        return &it->second;
    }
    if (const TypeInfo* info = component.type()) {
        for (const auto& base : info->bases) {
            if (auto it = types.find(base); it != types.end()) {
                return &it->second;
            }
        }
    }
    return nullptr;
}

} // namespace bb
