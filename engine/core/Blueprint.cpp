/*
 * Turns scene and template JSON into plans, then builds objects from the plans. Compiling checks
 * the shape of the data and looks up layers, component types, fields and placed templates, so
 * those mistakes surface before this file's objects exist. Building runs in two passes: the first
 * creates the objects and components and records ids, the second reads the field values, so a
 * field may refer to an object listed further down. A placed template is a blueprint of its own,
 * built in full before the placement's overrides are applied to it.
 */
#include "engine/core/Blueprint.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"

#include <string_view>
#include <unordered_map>

namespace bb {

// Null is a legal "no object", but an id that resolves to nothing throws, so a mistyped id stops
// the load instead of passing as an empty reference.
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

// Stops a template that places itself from recursing without end. A file at depth 15 may still
// place a template, asked for at depth 16; a placement met at depth 16 is refused.
constexpr int maxTemplateDepth = 16;

// Checks one file's JSON and turns it into plans without creating objects. A key left out stays an
// empty optional, which the Builder reads as "leave what is there".
class Compiler {
  public:
    Compiler(World& world, const std::string& file, int depth)
        : world_(world), file_(file), depth_(depth) {}

    Blueprint::ObjectPlan object(const Json& entry) {
        if (!entry.is_object()) {
            throw DataError(file_ + ": every object must be a JSON object");
        }
        Blueprint::ObjectPlan out;
        const Json* components = nullptr;
        const Json* children = nullptr;
        // The label is settled before the keys are walked, so an error at whichever key comes
        // first can name the object: by its name, else its template, else "object".
        out.label = "object";
        if (auto it = entry.find("name"); it != entry.end() && it->is_string()) {
            out.label = it->get<std::string>();
        } else if (auto t = entry.find("template"); t != entry.end() && t->is_string()) {
            out.label = t->get<std::string>();
        }
        for (const auto& [key, value] : entry.items()) {
            const std::string_view k = key;
            if (k == "name" || k == "tag" || k == "id") {
                (k == "name" ? out.name : k == "tag" ? out.tag : out.id) = text(out, key, value);
            } else if (k == "layer") {
                const int layer = world_.data().layers().index(text(out, key, value));
                if (layer < 0) {
                    fail(out, "field 'layer': unknown layer '" + value.get<std::string>() + "'");
                }
                out.layer = layer;
            } else if (k == "active") {
                if (!value.is_boolean()) {
                    fail(out, "field 'active': expected true or false");
                }
                out.active = value.get<bool>();
            } else if (k == "position" || k == "scale") {
                // A position of [4, 5] leaves z unset, so building keeps the z the object already
                // has, while [4, 5, 0] sets it to 0. A scale of [2, 3] becomes (2, 3, 1), because
                // the 0 that numbers() fills in for a missing z would flatten the object.
                const Vec3 v = numbers(out, key, value);
                if (k == "position") {
                    out.position = v.xy();
                    if (value.size() == 3) {
                        out.z = v.z;
                    }
                } else {
                    out.scale = Vec3{v.x, v.y, value.size() == 3 ? v.z : 1.0f};
                }
            } else if (k == "rotation") {
                double degrees = 0;
                if (!plausibleNumber(value, degrees)) {
                    fail(out, "field 'rotation': expected a number of degrees from -1e6 to 1e6");
                }
                out.rotation = static_cast<float>(degrees);
            } else if (k == "template") {
                out.placed = placed(out, value);
            } else if (k == "components") {
                components = &value;
            } else if (k == "children") {
                children = &value;
            } else {
                fail(out, "unknown key '" + key + "'");
            }
        }
        if (out.id && out.id->empty()) {
            fail(out, "field 'id': expected a text");
        }
        if (components != nullptr) {
            readComponents(out, *components);
        }
        if (children != nullptr) {
            if (!children->is_array()) {
                fail(out, "field 'children': expected a list of objects");
            }
            // Recursion over children is bounded: parseJson refuses files nested too deep.
            for (const Json& child : *children) {
                out.children.push_back(object(child));
            }
        }
        return out;
    }

  private:
    // Being noreturn lets numbers() end in a call to it without a value to return.
    [[noreturn]] void fail(const Blueprint::ObjectPlan& o, const std::string& what) const {
        throw DataError(file_ + ": object '" + o.label + "': " + what);
    }

    std::string text(const Blueprint::ObjectPlan& o, const std::string& key, const Json& v) const {
        if (!v.is_string()) {
            fail(o, "field '" + key + "': expected a text");
        }
        return v.get<std::string>();
    }

    Vec3 numbers(const Blueprint::ObjectPlan& o, const std::string& key, const Json& v) const {
        const bool ok =
            v.is_array() && (v.size() == 2 || v.size() == 3) &&
            std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); });
        if (!ok) {
            fail(o, "field '" + key + "': expected [x, y] or [x, y, z]");
        }
        // The shape is right by now, but dataNumber can still refuse a value; its complaint is
        // thrown again with the file, object and field in front.
        try {
            return {dataNumber(v[0]), dataNumber(v[1]), v.size() == 3 ? dataNumber(v[2]) : 0.0f};
        } catch (const DataError& e) {
            fail(o, "field '" + key + "': " + e.problem());
        }
    }

    std::shared_ptr<const Blueprint> placed(const Blueprint::ObjectPlan& o, const Json& v) {
        if (!v.is_string()) {
            fail(o, "field 'template': expected a template name");
        }
        if (depth_ >= maxTemplateDepth) {
            fail(o, "field 'template': templates nest too deeply (a template placing itself?)");
        }
        std::string error;
        // The depth travels with the request, because a template compiled on the way may place
        // further templates.
        auto blueprint = world_.templateBlueprint(v.get<std::string>(), error, depth_ + 1);
        if (!blueprint) {
            // A fault inside the template names the template's own file.
            if (error.find(".json: ") != std::string::npos) {
                throw DataError(error);
            }
            fail(o, "field 'template': " + error);
        }
        return blueprint;
    }

    // Matches names to types and fields here but leaves the field values unread: an unknown field
    // fails while compiling, a value of the wrong kind only in assignFields(), when there is a
    // component to read it into.
    void readComponents(Blueprint::ObjectPlan& out, const Json& list) {
        if (!list.is_array()) {
            fail(out, "field 'components': expected a list");
        }
        for (const Json& entry : list) {
            // For an entry that is not an object the iterator is a mere placeholder; the test
            // below asks is_object() first, so it is not dereferenced then.
            auto type = entry.is_object() ? entry.find("type") : entry.end();
            if (!entry.is_object() || type == entry.end() || !type->is_string()) {
                fail(out, "every component needs a 'type'");
            }
            const std::string& typeName = type->get_ref<const std::string&>();
            Blueprint::ComponentPlan component{Registry::global().find(typeName), {}, {}};
            if (component.type == nullptr) {
                fail(out, "unknown component type '" + typeName + "'");
            }
            if (!component.type->create) {
                fail(out, "component type '" + typeName +
                              "' is a base type: place one of the types derived from it");
            }
            for (const auto& [key, value] : entry.items()) {
                if (key == "type") {
                    continue;
                }
                if (key == "enabled") {
                    if (!value.is_boolean()) {
                        fail(out, "component '" + typeName +
                                      "': field 'enabled': expected true or false");
                    }
                    component.enabled = value.get<bool>();
                    continue;
                }
                const FieldInfo* field = component.type->field(key);
                if (field == nullptr) {
                    fail(out, "component '" + typeName + "': unknown field '" + key + "'");
                }
                component.fields.push_back({field, &value});
            }
            out.components.push_back(std::move(component));
        }
    }

    World& world_;
    const std::string& file_;
    int depth_;
};

/// Builds one blueprint's objects. Ids are local to the file: a placed template's own
/// references resolve among its objects, while the placement's overrides resolve here.
class Builder {
  public:
    Builder(World& world, const std::string& file) : world_(world), file_(file) {}

    GameObject& create(const Blueprint::ObjectPlan& entry, GameObject* parent) {
        // The template's build has already read its own fields when it returns, so values the
        // placement gives are written later and win. The placement's name, transform, components
        // and children go to the template's first root.
        GameObject& object = entry.placed
                                 ? *entry.placed->build(world_, parent).front()
                                 : world_.createObject(entry.name.value_or("object"), parent);
        if (entry.placed && entry.name) {
            object.setName(*entry.name);
        }
        if (entry.tag) {
            object.setTag(*entry.tag);
        }
        if (entry.layer) {
            object.setLayer(*entry.layer);
        }
        Transform& t = object.transform();
        if (entry.position) {
            t.setLocalPosition(
                {entry.position->x, entry.position->y, entry.z.value_or(t.localPosition().z)});
        }
        if (entry.rotation) {
            t.setLocalRotation(*entry.rotation);
        }
        if (entry.scale) {
            t.setLocalScale(*entry.scale);
        }
        if (entry.active) {
            object.setActive(*entry.active);
        }
        // emplace leaves an existing entry alone and reports false, which is how an id used twice
        // in the file is caught.
        if (entry.id && !ids_.emplace(*entry.id, Ref<GameObject>(&object)).second) {
            throw DataError(file_ + ": object '" + entry.label + "': field 'id': '" + *entry.id +
                            "' is used twice");
        }
        // A placed template's components are there already: the placement's n-th entry of a
        // type overrides the template's n-th component of that type; further ones are added.
        std::vector<Component*> inherited;
        for (const auto& existing : object.components()) {
            inherited.push_back(existing.get());
        }
        // Counts the entries of a type met so far. With one AudioSource in the template and two in
        // the placement, the first entry passes 0 and overrides it; the second passes 1, finds no
        // match and is added.
        std::unordered_map<const TypeInfo*, int> seen;
        for (const auto& c : entry.components) {
            addComponent(object, c, inherited, seen[c.type]++);
        }
        // Unlike components, children are not matched against those the template brought: they are
        // added beside them.
        for (const auto& child : entry.children) {
            create(child, &object);
        }
        return object;
    }

    // Must run after the last create(), since ids are looked up in the finished table. An id
    // missing from it gives null, which readObjectReference turns into an error.
    void assignFields() {
        LoadContext ctx{world_.data(), [this](const std::string& id) -> GameObject* {
                            auto it = ids_.find(id);
                            return it == ids_.end() ? nullptr : it->second.get();
                        }};
        for (const auto& [component, field] : pending_) {
            try {
                field->info->read(*component, *field->value, ctx);
            } catch (const DataError& e) {
                throw DataError(file_ + ": object '" + component->gameObject().name() +
                                "': component '" + component->type()->name + "': field '" +
                                field->info->name + "': " + e.what());
            }
        }
    }

  private:
    void addComponent(GameObject& object, const Blueprint::ComponentPlan& entry,
                      const std::vector<Component*>& inherited, int sameTypeBefore) {
        Component* component = nullptr;
        for (Component* existing : inherited) {
            // The type test comes first, so the countdown moves on components of exactly this type
            // alone. Starting from 1, the first match lowers it to 0 and the second is taken.
            if (existing->type() == entry.type && sameTypeBefore-- == 0) {
                component = existing;
                break;
            }
        }
        if (component == nullptr) {
            component = &object.addComponent(entry.type->create(), entry.type);
        }
        if (entry.enabled) {
            component->setEnabled(*entry.enabled);
        }
        for (const auto& field : entry.fields) {
            // Keeps the address of a field in the blueprint's plan, which stays unchanged and
            // alive while build() runs.
            pending_.emplace_back(component, &field);
        }
    }

    World& world_;
    const std::string& file_;
    std::unordered_map<std::string, Ref<GameObject>> ids_;
    std::vector<std::pair<Component*, const Blueprint::Field*>> pending_;
};

} // namespace

std::shared_ptr<const Blueprint> Blueprint::compile(World& world, const std::string& file,
                                                    std::shared_ptr<const Json> document,
                                                    int depth) {
    auto blueprint = std::make_shared<Blueprint>();
    blueprint->file_ = file;
    // The blueprint must own the document: the plans point at field values inside it rather than
    // copying them.
    blueprint->document_ = std::move(document);
    const Json& doc = *blueprint->document_;
    // Same order as for components: find() is called on an object only, and the test below rejects
    // other documents before looking at the iterator.
    auto objects = doc.is_object() ? doc.find("objects") : doc.end();
    if (!doc.is_object() || objects == doc.end() || !objects->is_array()) {
        throw DataError(file + ": expected {\"objects\": [...]}");
    }
    Compiler compiler(world, blueprint->file_, depth);
    for (const Json& o : *objects) {
        blueprint->roots_.push_back(compiler.object(o));
    }
    return blueprint;
}

// Leaves the blueprint untouched, so it can be built repeatedly. A fresh Builder for each run
// keeps the ids of one copy apart from those of the next.
std::vector<GameObject*> Blueprint::build(World& world, GameObject* parent) const {
    Builder builder(world, file_);
    std::vector<GameObject*> roots;
    roots.reserve(roots_.size());
    for (const auto& entry : roots_) {
        roots.push_back(&builder.create(entry, parent));
    }
    // Waits until the last root exists, so a field in the first root can refer to an object under
    // the third.
    builder.assignFields();
    return roots;
}

// Turns a missing blueprint and its error text into a DataError. The local pointer keeps the plans
// alive until the build is done.
void loadJsonScene(World& world, const std::string& file) {
    std::string error;
    auto blueprint = world.sceneBlueprint(file, error);
    if (!blueprint) {
        throw DataError(error);
    }
    blueprint->build(world, nullptr);
}

} // namespace bb
