#pragma once

#include "engine/core/FieldCodec.h"
#include "engine/core/Handle.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bb {

class Component;
class GameObject;

/// An operation bound by name in data: {"target": "<object id>", "call": "OperationName"}.
struct UiBinding {
    Ref<GameObject> target;
    std::string call;
    /// A missing operation or target is reported once, not at every click.
    bool reported = false;
};

/// Listeners of a click (or any event without a value): bindings from data first, in their
/// order, then the listeners added from code, in theirs.
class UiEvent {
  public:
    using Listener = std::function<void()>;
    using Id = int;

    /// Adds a listener; the id removes it again.
    Id add(Listener listener);
    void remove(Id id);
    /// Removes every listener and every binding from data: afterwards the event calls nothing.
    void removeAll();
    std::size_t listenerCount() const { return listeners_.size(); }

    const std::vector<UiBinding>& bindings() const { return bindings_; }
    void setBindings(std::vector<UiBinding> bindings) { bindings_ = std::move(bindings); }

    /// Calls the bindings and listeners; `caller` names the widget in log lines.
    void invoke(std::string_view caller);

  private:
    std::vector<UiBinding> bindings_;
    std::vector<std::pair<Id, Listener>> listeners_;
    Id next_ = 1;
};

/// Listeners of a value change (a slider). A binding calls the target's operation with the
/// value when the target's type registered one taking a number (TypeBuilder::operation with
/// a `void(float)` method), else its parameterless operation of that name.
class UiValueEvent {
  public:
    using Listener = std::function<void(float)>;
    using Id = int;

    Id add(Listener listener);
    void remove(Id id);
    /// Removes every listener and every binding from data.
    void removeAll();
    std::size_t listenerCount() const { return listeners_.size(); }

    const std::vector<UiBinding>& bindings() const { return bindings_; }
    void setBindings(std::vector<UiBinding> bindings) { bindings_ = std::move(bindings); }

    void invoke(float value, std::string_view caller);

  private:
    std::vector<UiBinding> bindings_;
    std::vector<std::pair<Id, Listener>> listeners_;
    Id next_ = 1;
};

/// Whether some component of the object has a parameterless operation of this name.
bool hasOperation(const GameObject& object, std::string_view name);

template <> struct FieldCodec<UiEvent> {
    static void read(const Json& v, UiEvent& out, LoadContext& ctx);
};
template <> struct FieldCodec<UiValueEvent> {
    static void read(const Json& v, UiValueEvent& out, LoadContext& ctx);
};

} // namespace bb
