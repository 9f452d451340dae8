#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace bb {

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Other;
    bool list = false;
    /// Reads the JSON value into the field; throws DataError on a bad value.
    std::function<void(Component&, const Json&, LoadContext&)> read;
};

/// An operation that scene data can call by name: parameterless, or taking one number (a
/// slider's value).
using Operation = std::function<void(Component&)>;
using ValueOperation = std::function<void(Component&, float)>;

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    /// Registered base types, so that a search for a base finds every derived component.
    std::vector<std::type_index> bases;
    /// Empty for a base type that scenes cannot place on its own (abstract, or a protected
    /// constructor); its fields and operations still pass to the types derived from it.
    std::function<std::unique_ptr<Component>()> create;
    std::map<std::string, FieldInfo, std::less<>> fields;
    std::map<std::string, Operation, std::less<>> operations;
    std::map<std::string, ValueOperation, std::less<>> valueOperations;
    /// The per-frame hooks the type overrides (see overriddenHooks).
    HookMask hooks = allHooks;

    const FieldInfo* field(std::string_view n) const { return lookup(fields, n); }
    const Operation* operation(std::string_view n) const { return lookup(operations, n); }
    const ValueOperation* valueOperation(std::string_view n) const {
        return lookup(valueOperations, n);
    }

  private:
    template <class M>
    static const typename M::mapped_type* lookup(const M& m, std::string_view n) {
        auto it = m.find(n);
        return it == m.end() ? nullptr : &it->second;
    }
};

/// Fills a TypeInfo: the data fields and operations of one component type.
template <class T> class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F> TypeBuilder& field(const std::string& name, F T::*member) {
        info_.fields[name] = FieldInfo{name, FieldKindOf<F>::kind, FieldKindOf<F>::list,
                                       [member](Component& c, const Json& v, LoadContext& ctx) {
                                           FieldCodec<F>::read(v, static_cast<T&>(c).*member, ctx);
                                       }};
        return *this;
    }
    template <class R> TypeBuilder& operation(const std::string& name, R (T::*method)()) {
        info_.operations[name] = [method](Component& c) { (static_cast<T&>(c).*method)(); };
        return *this;
    }
    /// An operation taking a number: a slider's value-changed binding calls it with the value.
    template <class R> TypeBuilder& operation(const std::string& name, R (T::*method)(float)) {
        info_.valueOperations[name] = [method](Component& c, float v) {
            (static_cast<T&>(c).*method)(v);
        };
        return *this;
    }

  private:
    TypeInfo& info_;
};

/// Every component type known by name, with its fields and operations.
///
/// A type registered with bases takes their fields and operations (its own of the same name
/// win) and is found by searches for them. Bases are copied from when the type is added, so
/// each base must be registered before the types derived from it; adding a type whose base is
/// not registered yet throws std::logic_error naming both, so the mistake shows at start-up
/// instead of as fields that scenes cannot set. Abstract bases (colliders, graphics, widgets)
/// are registered the same way; without a public default constructor they cannot be placed
/// in scenes.
class Registry {
  public:
    static Registry& global();

    /// Registers T under a name; Bases are its registered base classes. A name already taken by
    /// another type throws; by T itself, the entry stays. Calls T::describe if T
    /// has one: `static void describe(TypeBuilder<T>&)`.
    template <class T, class... Bases> TypeBuilder<T> add(const std::string& name) {
        static_assert((std::is_base_of_v<Bases, T> && ...), "a base must be a base class of T");
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = std::type_index(typeid(T));
        info->hooks = overriddenHooks<T>();
        if constexpr (std::is_default_constructible_v<T>) {
            info->create = [] { return std::make_unique<T>(); };
        }
        (inheritFrom(*info, std::type_index(typeid(Bases))), ...);
        TypeInfo& ref = insert(std::move(info));
        TypeBuilder<T> builder(ref);
        if constexpr (requires(TypeBuilder<T> & b) { T::describe(b); }) {
            T::describe(builder);
        }
        return builder;
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;

  private:
    /// Throws std::logic_error when the base is not registered.
    void inheritFrom(TypeInfo& info, std::type_index base) const;
    TypeInfo& insert(std::unique_ptr<TypeInfo> info);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

/// Calls the named parameterless operation on every component of the object that has it.
/// Returns false (and logs) when none has it.
bool callOperation(GameObject& object, std::string_view operation, std::string_view caller);

} // namespace bb
