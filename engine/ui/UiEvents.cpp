/*
 * Connects widget events to their receivers: operations named in data and functions added from
 * code. The codecs turn a JSON list into bindings through readBindings, which fails on the first
 * malformed item. invoke goes through the bindings first, looking up target and operation at each
 * call, and then calls a copy of the listener list. A binding that cannot run is logged once
 * through its `reported` flag and skipped from then on without a message.
 */
#include "engine/ui/UiEvents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace bb {

namespace {

// Null gives an empty list. Errors carry the item's index and, where it applies, the field, as in
// "item 2: field 'call': ...".
std::vector<UiBinding> readBindings(const Json& v, LoadContext& ctx) {
    if (v.is_null()) {
        return {};
    }
    if (!v.is_array()) {
        throw DataError(
            "expected a list of {\"target\": \"<object id>\", \"call\": \"Operation\"}");
    }
    std::vector<UiBinding> out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Json& item = v[i];
        const std::string where = "item " + std::to_string(i) + ": ";
        if (!item.is_object()) {
            throw DataError(where +
                            "expected {\"target\": \"<object id>\", \"call\": \"Operation\"}");
        }
        // Unknown keys are errors, so a misspelt field name is not silently ignored.
        for (const auto& [key, value] : item.items()) {
            if (key != "target" && key != "call") {
                throw DataError(where + "unknown field '" + key + "'");
            }
        }
        auto call = item.find("call");
        if (call == item.end() || !call->is_string() || call->get<std::string>().empty()) {
            throw DataError(where + "field 'call': expected the name of an operation");
        }
        auto target = item.find("target");
        if (target == item.end()) {
            throw DataError(where + "field 'target': expected the id of an object");
        }
        UiBinding binding;
        // The error from reading the reference knows nothing of the list, so it is thrown again
        // with the item and field in front.
        try {
            binding.target = readObjectReference(*target, ctx);
        } catch (const DataError& e) {
            throw DataError(where + "field 'target': " + e.what());
        }
        if (!binding.target) {
            throw DataError(where + "field 'target': expected the id of an object");
        }
        binding.call = call->get<std::string>();
        out.push_back(std::move(binding));
    }
    return out;
}

// Returns the target when the binding can run; reports a dead target once.
GameObject* bindingTarget(UiBinding& b, std::string_view caller) {
    GameObject* target = b.target.get();
    if (target == nullptr && !b.reported) {
        b.reported = true;
        Log::line(std::string(caller) + ": the object bound to '" + b.call + "' no longer exists");
    }
    return target;
}

// Shares the flag with bindingTarget: a binding that has reported either problem stays silent
// about the other.
void reportMissing(UiBinding& b, const GameObject& target, std::string_view caller) {
    if (!b.reported) {
        b.reported = true;
        Log::line(std::string(caller) + ": no component of '" + target.name() +
                  "' has the operation '" + b.call + "'");
    }
}

// Copies the functions so that a listener may add or remove listeners while they run. Such changes
// count from the next invoke: a listener removed during the round is still called in it.
template <class L> auto snapshot(const std::vector<std::pair<int, L>>& listeners) {
    std::vector<L> copy;
    copy.reserve(listeners.size());
    for (const auto& [id, l] : listeners) {
        copy.push_back(l);
    }
    return copy;
}

} // namespace

// ---- UiEvent ----

UiEvent::Id UiEvent::add(Listener listener) {
    // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    listeners_.emplace_back(next_, std::move(listener));
    return next_++;
}

void UiEvent::remove(Id id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void UiEvent::removeAll() {
    listeners_.clear();
    bindings_.clear();
}

void UiEvent::invoke(std::string_view caller) {
    // Index loop: a call may change the bindings (removeAll) while they run.
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        GameObject* target = bindingTarget(bindings_[i], caller);
        if (target == nullptr) {
            continue;
        }
        if (!hasOperation(*target, bindings_[i].call)) {
            reportMissing(bindings_[i], *target, caller);
            continue;
        }
        // Copied because the operation may clear the bindings, which would destroy the string
        // while it is in use.
        const std::string call = bindings_[i].call;
        callOperation(*target, call, caller);
    }
    // Copied only after the bindings have run, so a binding that calls removeAll also silences the
    // listeners in this round.
    for (const Listener& l : snapshot(listeners_)) {
        l();
    }
}

// ---- UiValueEvent ----

UiValueEvent::Id UiValueEvent::add(Listener listener) {
    listeners_.emplace_back(next_, std::move(listener));
    return next_++;
}

void UiValueEvent::remove(Id id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void UiValueEvent::removeAll() {
    listeners_.clear();
    bindings_.clear();
}

// Same order as UiEvent::invoke, but each binding first looks for an operation taking a number and
// falls back to the parameterless one of the same name.
void UiValueEvent::invoke(float value, std::string_view caller) {
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        GameObject* target = bindingTarget(bindings_[i], caller);
        if (target == nullptr) {
            continue;
        }
        const std::string call = bindings_[i].call;
        // Gathered before any call, since an operation may change the object's component list
        // while it is being walked.
        std::vector<Component*> components;
        for (const auto& c : target->components()) {
            components.push_back(c.get());
        }
        bool called = false;
        // There is no stop at the first match: each component whose type has the value operation
        // receives the value.
        for (Component* c : components) {
            const ValueOperation* op =
                c->type() != nullptr ? c->type()->valueOperation(call) : nullptr;
            if (op != nullptr) {
                (*op)(*c, value);
                called = true;
            }
        }
        if (called) {
            continue;
        }
        if (i < bindings_.size() && !hasOperation(*target, call)) {
            reportMissing(bindings_[i], *target, caller);
            continue;
        }
        callOperation(*target, call, caller);
    }
    for (const Listener& l : snapshot(listeners_)) {
        l(value);
    }
}

// ---- operations ----

bool hasOperation(const GameObject& object, std::string_view name) {
    for (const auto& c : object.components()) {
        if (c->type() != nullptr && c->type()->operation(name) != nullptr) {
            return true;
        }
    }
    return false;
}

// Replaces the bindings and leaves listeners added from code alone. If reading throws, the event
// keeps its previous bindings.
void FieldCodec<UiEvent>::read(const Json& v, UiEvent& out, LoadContext& ctx) {
    out.setBindings(readBindings(v, ctx));
}

void FieldCodec<UiValueEvent>::read(const Json& v, UiValueEvent& out, LoadContext& ctx) {
    out.setBindings(readBindings(v, ctx));
}

} // namespace bb
