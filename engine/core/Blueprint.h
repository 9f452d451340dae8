#pragma once

#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bb {

class GameData;
class GameObject;
class World;
struct FieldInfo;
struct TypeInfo;

/// A scene or template file checked once and kept in a form that builds objects quickly:
/// component types and field names are already resolved, so every later load or
/// instantiation only creates objects and reads values.
class Blueprint {
  public:
    struct Field {
        const FieldInfo* info;
        const Json* value;
    };
    struct ComponentPlan {
        const TypeInfo* type;
        std::optional<bool> enabled;
        std::vector<Field> fields;
    };
    struct ObjectPlan {
        std::string label; // for messages: the name, or the template's name
        std::optional<std::string> name, tag, id;
        std::optional<int> layer;
        std::optional<bool> active;
        std::optional<Vec2> position;
        std::optional<float> z, rotation;
        std::optional<Vec3> scale;
        std::shared_ptr<const Blueprint> placed; // a template placed here
        std::vector<ComponentPlan> components;
        std::vector<ObjectPlan> children;
    };

    /// Checks the document's structure; throws DataError naming file, object and field.
    static std::shared_ptr<const Blueprint> compile(World& world, const std::string& file,
                                                    std::shared_ptr<const Json> document,
                                                    int depth = 0);

    /// Creates the objects (hooks not run: see World::beginLoad) and sets their fields.
    /// Throws DataError for a bad value or a reference that resolves to nothing.
    std::vector<GameObject*> build(World& world, GameObject* parent) const;

    const std::string& file() const { return file_; }
    const std::vector<ObjectPlan>& roots() const { return roots_; }
    std::size_t rootCount() const { return roots_.size(); }

  private:
    std::string file_;
    std::shared_ptr<const Json> document_; // owns the values the fields point at
    std::vector<ObjectPlan> roots_;
};

} // namespace bb
