#include "engine/core/Registry.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace bb {

Registry& Registry::global() {
    static Registry registry;
    return registry;
}

TypeInfo& Registry::insert(std::unique_ptr<TypeInfo> info) {
    TypeInfo& ref = *info;
    byType_[ref.type] = &ref;
    byName_[ref.name] = std::move(info);
    return ref;
}

void Registry::inheritFrom(TypeInfo& info, std::type_index base) const {
    if (const TypeInfo* b = find(base)) {
        info.fields.insert(b->fields.begin(), b->fields.end());
        info.operations.insert(b->operations.begin(), b->operations.end());
        info.bases.insert(info.bases.end(), b->bases.begin(), b->bases.end());
    }
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* registeredType(std::type_index type) {
    return Registry::global().find(type);
}

bool callOperation(GameObject& object, std::string_view operation, std::string_view caller) {
    bool called = false;
    // Copy: the operation may add components to this object.
    std::vector<Component*> targets;
    for (const auto& c : object.components()) {
        targets.push_back(c.get());
    }
    for (Component* c : targets) {
        if (c->type() != nullptr) {
            if (const auto* op = c->type()->operation(operation)) {
                (*op)(*c);
                called = true;
            }
        }
    }
    if (!called) {
        Log::line(std::string(caller) + ": no component of '" + object.name() +
                  "' has the operation '" + std::string(operation) + "'");
    }
    return called;
}

} // namespace bb
