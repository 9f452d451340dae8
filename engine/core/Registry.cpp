/*
 * Stores component types by name and by C++ type, and calls their operations by name. A new type
 * first copies what its bases offer, then is inserted, and then adds its own fields and
 * operations. Entries stay at a fixed address once inserted, so components and the type index can
 * point at them.
 */
#include "engine/core/Registry.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <stdexcept>

#if __has_include(<cxxabi.h>)
#include <cstdlib>
#include <cxxabi.h>
#endif

namespace bb {

namespace {
// The C++ name of a type that has no registered name yet.
std::string cppName(std::type_index type) {
#if __has_include(<cxxabi.h>)
    int status = 0;
    // With no buffer passed in, the result is allocated with malloc, so it is copied and then
    // freed.
    char* plain = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status == 0 && plain != nullptr) {
        std::string name(plain);
        std::free(plain);
        return name;
    }
#endif
    return type.name();
}
} // namespace

Registry& Registry::global() {
    static Registry registry;
    return registry;
}

// Takes ownership of the entry. When the same type is added again under its name, the new entry is
// dropped and the existing one returned.
TypeInfo& Registry::insert(std::unique_ptr<TypeInfo> info) {
    if (auto it = byName_.find(info->name); it != byName_.end()) {
        // Live components point at their type's entry: it is never replaced.
        if (it->second->type != info->type) {
            throw std::logic_error("component type name '" + info->name + "' is registered for " +
                                   cppName(it->second->type) + " and cannot name " +
                                   cppName(info->type) + " too");
        }
        return *it->second;
    }
    // Taken before the move below empties info; the entry itself stays where it is on the heap.
    TypeInfo& ref = *info;
    byType_[ref.type] = &ref;
    byName_[ref.name] = std::move(info);
    return ref;
}

void Registry::inheritFrom(TypeInfo& info, std::type_index base) const {
    const TypeInfo* b = find(base);
    if (b == nullptr) {
        throw std::logic_error("component type '" + info.name + "' is registered with the base " +
                               cppName(base) +
                               ", which is not registered yet: register the base first");
    }
    // insert skips names already present, so with two bases sharing a field name the first one
    // listed wins.
    info.fields.insert(b->fields.begin(), b->fields.end());
    info.operations.insert(b->operations.begin(), b->operations.end());
    info.valueOperations.insert(b->valueOperations.begin(), b->valueOperations.end());
    // Once each, so that two bases sharing one do not list a component twice in its searches.
    auto addBase = [&info](std::type_index t) {
        if (std::find(info.bases.begin(), info.bases.end(), t) == info.bases.end()) {
            info.bases.push_back(t);
        }
    };
    // The base's own list is already complete, so one level of copying is enough: for C from B
    // from A, C gets B, then A.
    addBase(base);
    std::for_each(b->bases.begin(), b->bases.end(), addBase);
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
        // A component without a registry entry has no operations to look up and is passed over.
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
