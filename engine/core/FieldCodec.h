/*
 * Turns JSON values into typed field values. Each supported type has a FieldCodec specialisation
 * whose read checks the JSON before converting it and reports a mismatch as a DataError; the list
 * codec calls the codec of its item type. Object ids, layer names, templates and assets cannot be
 * judged from the JSON alone, so the LoadContext is handed down through each read to resolve them.
 * GameObject.h is included only near the end, because the component reference codec needs the full
 * class while the rest manages with a declaration.
 */
#pragma once

#include "engine/core/DataFolder.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace bb {

using Json = nlohmann::json;
class GameObject;

/// What reading a field may need: the objects of the file being loaded, and the game data.
struct LoadContext {
    GameData& data;
    std::function<GameObject*(const std::string& id)> resolveObject;
};

/// A template by name (a file in data/resources/), instantiated at run time.
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
};

/// A set of physics layers, one bit each.
struct LayerMask {
    std::uint32_t bits = 0;
    // The range test must come first: shifting 32 bits by a negative count or by 32 and more is
    // undefined. With bits = 5, layers 0 and 2 are contained and layer 1 is not.
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
};

/// A shared, loaded asset (a clip, a sprite, a controller): empty when none is set.
template <class T> using Asset = std::shared_ptr<const T>;

/// What a field holds, so that other data forms (Tiled properties) can be translated.
enum class FieldKind { Other, Bool, Int, Float, Text, Vector, Object, Template, Asset, Layers };

// Declared without a body, so reading a field of a type without a specialisation fails to compile,
// while FieldKindOf still answers Other for it.
template <class T> struct FieldCodec;

/// The kind of a field type; a list of T has the kind of T.
template <class T> struct FieldKindOf {
    static constexpr FieldKind kind = [] {
        if constexpr (requires { FieldCodec<T>::kind; }) {
            return FieldCodec<T>::kind;
        } else {
            return FieldKind::Other;
        }
    }();
    static constexpr bool list = false;
};
template <class T> struct FieldKindOf<std::vector<T>> {
    // Recurses through nested lists, as the list codec has no kind of its own: a list of lists of
    // int gives Int.
    static constexpr FieldKind kind = FieldKindOf<T>::kind;
    static constexpr bool list = true;
};

template <> struct FieldCodec<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static void read(const Json& v, bool& out, LoadContext&) {
        if (!v.is_boolean()) {
            throw DataError("expected true or false");
        }
        out = v.get<bool>();
    }
};

template <> struct FieldCodec<int> {
    static constexpr FieldKind kind = FieldKind::Int;
    static void read(const Json& v, int& out, LoadContext&) { out = dataWholeNumber(v); }
};

template <> struct FieldCodec<float> {
    static constexpr FieldKind kind = FieldKind::Float;
    static void read(const Json& v, float& out, LoadContext&) { out = dataNumber(v); }
};

template <> struct FieldCodec<std::string> {
    static constexpr FieldKind kind = FieldKind::Text;
    static void read(const Json& v, std::string& out, LoadContext&) {
        if (!v.is_string()) {
            throw DataError("expected a text");
        }
        out = v.get<std::string>();
    }
};

template <> struct FieldCodec<Vec2> {
    static constexpr FieldKind kind = FieldKind::Vector;
    static void read(const Json& v, Vec2& out, LoadContext&) {
        // The size is tested before the items are indexed, since indexing a const JSON array past
        // its end is undefined.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
            throw DataError("expected [x, y]");
        }
        out = {dataNumber(v[0]), dataNumber(v[1])};
    }
};

template <> struct FieldCodec<Vec3> {
    static constexpr FieldKind kind = FieldKind::Vector;
    static void read(const Json& v, Vec3& out, LoadContext&) {
        const bool ok =
            v.is_array() && (v.size() == 2 || v.size() == 3) &&
            std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); });
        if (!ok) {
            throw DataError("expected [x, y] or [x, y, z]");
        }
        // A missing z becomes 0: [3, 4] is read as {3, 4, 0}.
        out = {dataNumber(v[0]), dataNumber(v[1]), v.size() == 3 ? dataNumber(v[2]) : 0.0f};
    }
};

// May return null, which the reference codecs take as an empty reference and not as an error.
GameObject* readObjectReference(const Json& v, LoadContext& ctx);

template <> struct FieldCodec<Ref<GameObject>> {
    static constexpr FieldKind kind = FieldKind::Object;
    static void read(const Json& v, Ref<GameObject>& out, LoadContext& ctx) {
        out = readObjectReference(v, ctx);
    }
};

/// A component reference names the object; the field's type picks the component.
template <class T> struct FieldCodec<Ref<T>> {
    static constexpr FieldKind kind = FieldKind::Object;
    // Defined after GameObject.h is included, because the body calls getComponent.
    static void read(const Json& v, Ref<T>& out, LoadContext& ctx);
};

template <> struct FieldCodec<TemplateRef> {
    static constexpr FieldKind kind = FieldKind::Template;
    static void read(const Json& v, TemplateRef& out, LoadContext& ctx) {
        if (v.is_null()) {
            out = {};
            return;
        }
        if (!v.is_string()) {
            throw DataError("expected a template name");
        }
        const std::string name = v.get<std::string>();
        std::string error;
        // Checked while loading, so that an unknown name is reported with the data that holds it
        // and not at the first instantiation.
        if (!ctx.data.templateExists(name, error)) {
            throw DataError(error);
        }
        out = {name};
    }
};

template <> struct FieldCodec<LayerMask> {
    static constexpr FieldKind kind = FieldKind::Layers;
    static void read(const Json& v, LayerMask& out, LoadContext& ctx) {
        if (!v.is_array()) {
            throw DataError("expected a list of layer names");
        }
        // Collected apart from out, so a bad entry leaves the field as it was. An empty list gives
        // no layers, and a repeated name sets the same bit again.
        LayerMask mask;
        for (const Json& e : v) {
            if (!e.is_string()) {
                throw DataError("expected a list of layer names");
            }
            const int layer = ctx.data.layers().index(e.get<std::string>());
            if (layer < 0) {
                throw DataError("unknown layer " + e.dump());
            }
            // Layers with the indices 0 and 3 give 1 | 8 = 9. The shift relies on indices below
            // 32.
            mask.bits |= 1u << layer;
        }
        out = mask;
    }
};

template <class T> struct FieldCodec<Asset<T>> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static void read(const Json& v, Asset<T>& out, LoadContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        if (!v.is_string()) {
            throw DataError("expected an asset path under data/");
        }
        std::string error;
        // Assigned before the check, so a failed load leaves the field empty, where the list and
        // layer codecs keep the old value.
        out = ctx.data.assets().load<T>(v.get<std::string>(), error);
        if (!out) {
            throw DataError(error);
        }
    }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static void read(const Json& v, std::vector<T>& out, LoadContext& ctx) {
        if (!v.is_array()) {
            throw DataError("expected a list");
        }
        // Filled apart from out, so that one bad item leaves the old list whole. The items start
        // default-constructed, which T must allow.
        std::vector<T> items(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            try {
                FieldCodec<T>::read(v[i], items[i], ctx);
            } catch (const DataError& e) {
                // Adds the position on the way out. Nested lists add one prefix per level, as in
                // "item 1: item 0: expected a text".
                throw DataError("item " + std::to_string(i) + ": " + e.what());
            }
        }
        out = std::move(items);
    }
};

} // namespace bb

#include "engine/core/GameObject.h"

namespace bb {
template <class T> void FieldCodec<Ref<T>>::read(const Json& v, Ref<T>& out, LoadContext& ctx) {
    GameObject* object = readObjectReference(v, ctx);
    if (object == nullptr) {
        out = nullptr;
        return;
    }
    // Matches by dynamic_cast, so a component derived from T is accepted too; one that is being
    // destroyed is passed over.
    T* component = object->getComponent<T>();
    if (component == nullptr) {
        throw DataError("object '" + object->name() + "' has no component of the field's type");
    }
    out = component;
}
} // namespace bb
