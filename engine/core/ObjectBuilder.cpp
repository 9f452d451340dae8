/*
 * Turns the JSON object lists of scenes and templates into live game objects. A scene's document
 * is loaded and checked, then its list goes to a builder that creates objects depth first, parents
 * before their children. Component field values are queued during that walk and read after it,
 * when the ids of the list are known. A placed template runs the same process to its end inside
 * the outer walk, so its own values are in place before the outer queue is read. Bad data is
 * reported as a DataError that says where it was found.
 */
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

#include <unordered_map>

namespace bb {

// Null is a valid, deliberately empty reference and gives nullptr. An id that resolves to nothing
// throws instead, so a mistyped id can't pass for an empty field.
GameObject* readObjectReference(const Json& v, LoadContext& ctx) {
    if (v.is_null()) {
        return nullptr;
    }
    if (!v.is_string()) {
        throw DataError("expected the id of an object");
    }
    GameObject* o = ctx.resolveObject(v.get<std::string>());
    if (o == nullptr) {
        throw DataError("no object with id '" + v.get<std::string>() + "'");
    }
    return o;
}

namespace {

// The keys an object may have. A key newly handled in create or applyHeader must be added here
// too, or create rejects the object before reaching that code.
const char* const objectKeys[] = {"id",         "name",     "tag",      "layer",
                                  "active",     "position", "rotation", "scale",
                                  "components", "children", "template"};

// One field value waiting for the second pass. The value pointer leads into the parsed document,
// so that document must stay alive and unchanged until assignFields has run. The name is kept for
// error messages.
struct PendingField {
    Component* component;
    const FieldInfo* field;
    const Json* value;
    std::string objectName;
};

/// Two passes over one file: create every object, then set fields (references may point
/// forward). A placed template is built by a nested builder with its own ids; the placement's
/// overrides are set by the outer one, so they resolve against the outer file's ids.
class ObjectBuilder {
  public:
    ObjectBuilder(World& world, std::string file) : world_(world), file_(std::move(file)) {}

    // Returns the created top-level objects in list order; children are reached through their
    // parents and are not in the result.
    std::vector<GameObject*> build(const Json& objects, GameObject* parent) {
        if (!objects.is_array()) {
            throw DataError(file_ + ": 'objects' must be a list");
        }
        std::vector<GameObject*> roots;
        for (const Json& o : objects) {
            roots.push_back(&create(o, parent));
        }
        // For a nested builder this runs while the outer one is still creating objects. The
        // template's own values are therefore written first, and the placement's overrides, still
        // queued outside, replace them later.
        assignFields();
        return roots;
    }

  private:
    [[noreturn]] void fail(const std::string& object, const std::string& what) const {
        throw DataError(file_ + ": object '" + object + "': " + what);
    }

    GameObject& create(const Json& spec, GameObject* parent) {
        if (!spec.is_object()) {
            throw DataError(file_ + ": every object must be a JSON object");
        }
        // A label for error messages, and the initial name of a plain object. Without a text
        // 'name' it falls back to the template name, then to "object": {"template": "crate"} is
        // reported as 'crate'. A 'name' that is not a text is refused later by applyHeader.
        const std::string name = spec.contains("name") && spec["name"].is_string()
                                     ? spec["name"].get<std::string>()
                                     : std::string(spec.value("template", std::string("object")));
        // Checked before the object is created, so a misspelt key stops the load instead of being
        // silently ignored.
        for (const auto& [key, value] : spec.items()) {
            if (std::find(std::begin(objectKeys), std::end(objectKeys), key) ==
                std::end(objectKeys)) {
                fail(name, "unknown key '" + key + "'");
            }
        }
        // A placed template keeps the name from its own file unless this spec has a 'name'. The
        // header is applied after placement so that the spec's settings win over the template's.
        GameObject& object = spec.contains("template") ? placeTemplate(spec, name, parent)
                                                       : world_.createObject(name, parent);
        applyHeader(spec, object, name);
        if (spec.contains("id")) {
            if (!spec["id"].is_string() || spec["id"].get<std::string>().empty()) {
                fail(name, "field 'id': expected a text");
            }
            // emplace leaves an existing entry alone and returns false in second, which is how a
            // duplicate shows. The map belongs to one builder, so placing a template twice does
            // not make its inner ids clash.
            if (!ids_.emplace(spec["id"].get<std::string>(), Ref<GameObject>(&object)).second) {
                fail(name, "field 'id': '" + spec["id"].get<std::string>() + "' is used twice");
            }
        }
        if (spec.contains("components")) {
            readComponents(spec["components"], object, name);
        }
        if (spec.contains("children")) {
            if (!spec["children"].is_array()) {
                fail(name, "field 'children': expected a list of objects");
            }
            // On a placed template these are created under the template's root, after the children
            // from its own file.
            for (const Json& child : spec["children"]) {
                create(child, &object);
            }
        }
        return object;
    }

    // Builds the template's single object under the given parent and returns it, with its own
    // fields already set. The name is used here for error messages alone.
    GameObject& placeTemplate(const Json& spec, const std::string& name, GameObject* parent) {
        if (!spec["template"].is_string()) {
            fail(name, "field 'template': expected a template name");
        }
        std::string error;
        const std::string templ = spec["template"].get<std::string>();
        if (!world_.data().templateExists(templ, error)) {
            fail(name, "field 'template': " + error);
        }
        const std::string file = world_.data().templatePath(templ);
        // Held until the nested build returns, because the nested queue points into this document.
        auto doc = world_.data().json(file, error);
        if (!doc) {
            fail(name, "field 'template': " + error);
        }
        // Exactly one object is required so that front() below exists and can stand for the whole
        // placement.
        if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array() ||
            (*doc)["objects"].size() != 1) {
            throw DataError(file + ": a template holds exactly one object in 'objects'");
        }
        // Counts the templates open around this point, handing the count to each nested builder.
        // Sixteen levels pass; the seventeenth makes it 17 and fails, which ends a template that
        // places itself, directly or through others. The decrement afterwards keeps siblings from
        // adding up.
        if (++depth_ > 16) {
            fail(name, "field 'template': templates nest too deeply (a template placing itself?)");
        }
        ObjectBuilder nested(world_, file);
        nested.depth_ = depth_;
        GameObject& root = *nested.build((*doc)["objects"], parent).front();
        --depth_;
        return root;
    }

    // Applies the keys that are present and leaves the rest alone, so a placement changes just
    // what it names and keeps the template's other settings.
    void applyHeader(const Json& spec, GameObject& object, const std::string& name) {
        auto text = [&](const char* key) {
            if (!spec[key].is_string()) {
                fail(name, std::string("field '") + key + "': expected a text");
            }
            return spec[key].get<std::string>();
        };
        // Two numbers keep the z of the fallback, which callers set to the object's current value:
        // position [3, 4] on an object at z 5 gives (3, 4, 5).
        auto numbers = [&](const char* key, Vec3 fallback) {
            const Json& v = spec[key];
            const bool ok =
                v.is_array() && (v.size() == 2 || v.size() == 3) &&
                std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); });
            if (!ok) {
                fail(name, std::string("field '") + key + "': expected [x, y] or [x, y, z]");
            }
            return Vec3{v[0].get<float>(), v[1].get<float>(),
                        v.size() == 3 ? v[2].get<float>() : fallback.z};
        };
        if (spec.contains("name")) {
            object.setName(text("name"));
        }
        if (spec.contains("tag")) {
            object.setTag(text("tag"));
        }
        if (spec.contains("layer")) {
            // A negative index means the layer name is unknown.
            const int layer = world_.data().layers().index(text("layer"));
            if (layer < 0) {
                fail(name, "field 'layer': unknown layer '" + text("layer") + "'");
            }
            object.setLayer(layer);
        }
        if (spec.contains("position")) {
            object.transform().localPosition =
                numbers("position", object.transform().localPosition);
        }
        if (spec.contains("rotation")) {
            if (!spec["rotation"].is_number()) {
                fail(name, "field 'rotation': expected a number of degrees");
            }
            object.transform().localRotation = spec["rotation"].get<float>();
        }
        if (spec.contains("scale")) {
            object.transform().localScale = numbers("scale", object.transform().localScale);
        }
        if (spec.contains("active")) {
            if (!spec["active"].is_boolean()) {
                fail(name, "field 'active': expected true or false");
            }
            object.setActive(spec["active"].get<bool>());
        }
    }

    // Finds or adds the component for each entry, sets 'enabled' at once and queues the other
    // fields. Field names are checked here, while their values are not read until assignFields.
    void readComponents(const Json& list, GameObject& object, const std::string& name) {
        if (!list.is_array()) {
            fail(name, "field 'components': expected a list");
        }
        for (const Json& spec : list) {
            if (!spec.is_object() || !spec.contains("type") || !spec["type"].is_string()) {
                fail(name, "every component needs a 'type'");
            }
            const std::string typeName = spec["type"].get<std::string>();
            const TypeInfo* type = Registry::global().find(typeName);
            if (type == nullptr) {
                fail(name, "unknown component type '" + typeName + "'");
            }
            Component* component = nullptr;
            // A placed template's own component of this type takes the overrides.
            for (const auto& existing : object.components()) {
                // Compares registry entries, so a component of a derived type does not match. If
                // the object has several of this type, the first one takes the overrides.
                if (existing->type() == type) {
                    component = existing.get();
                    break;
                }
            }
            if (component == nullptr) {
                component = &object.addComponent(type->create(), type);
            }
            for (const auto& [key, value] : spec.items()) {
                if (key == "type") {
                    continue;
                }
                if (key == "enabled") {
                    if (!value.is_boolean()) {
                        fail(name, "component '" + typeName +
                                       "': field 'enabled': expected true or false");
                    }
                    component->setEnabled(value.get<bool>());
                    continue;
                }
                const FieldInfo* field = type->field(key);
                if (field == nullptr) {
                    fail(name, "component '" + typeName + "': unknown field '" + key + "'");
                }
                pending_.push_back({component, field, &value, name});
            }
        }
    }

    void assignFields() {
        // Looks ids up in this builder's map alone. The map holds weak references, so an object
        // destroyed in the meantime also comes back as nullptr, like an unknown id.
        LoadContext ctx{world_.data(), [this](const std::string& id) -> GameObject* {
                            auto it = ids_.find(id);
                            return it == ids_.end() ? nullptr : it->second.get();
                        }};
        // Read in queue order, so if one field was queued twice for a component, the later value
        // stays.
        for (const PendingField& p : pending_) {
            try {
                p.field->read(*p.component, *p.value, ctx);
            } catch (const DataError& e) {
                // The reader knows just what was wrong with the value, so the place is added here,
                // as in: level.json: object 'Door': component 'Lock': field 'key': no object with
                // id 'k1'.
                fail(p.objectName, "component '" + p.component->type()->name + "': field '" +
                                       p.field->name + "': " + e.what());
            }
        }
    }

    World& world_;
    std::string file_;
    std::unordered_map<std::string, Ref<GameObject>> ids_;
    std::vector<PendingField> pending_;
    int depth_ = 0;
};

} // namespace

// Ids resolve within this one list, its children included; objects built by an earlier call can't
// be referenced by id.
std::vector<GameObject*> buildObjects(World& world, const std::string& file, const Json& objects,
                                      GameObject* parent) {
    ObjectBuilder builder(world, file);
    return builder.build(objects, parent);
}

// Creates the scene's top-level objects without a parent. Whether 'objects' is really a list is
// checked by build.
void loadJsonScene(World& world, const std::string& file) {
    std::string error;
    auto doc = world.data().json(file, error);
    if (!doc) {
        throw DataError(error);
    }
    if (!doc->is_object() || !doc->contains("objects")) {
        throw DataError(file + ": expected {\"objects\": [...]}");
    }
    buildObjects(world, file, (*doc)["objects"], nullptr);
}

} // namespace bb
