#pragma once

#include "engine/core/Blueprint.h"
#include "engine/core/DataFolder.h"
#include "engine/core/EngineModule.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace bb {

class World;

/// Builds the objects of a scene file without running their hooks; the world runs them once
/// the whole file has loaded. Throws DataError with a message naming file, object and field.
using SceneFileLoader = std::function<void(World&, const std::string& file)>;

/// Whether the files a scene file needs are on hand, or still downloading.
enum class SceneData { Ready, Coming };
using SceneDataCheck = std::function<SceneData(const std::string& file)>;

/// All live scene objects, their lifecycle, searches, scenes and the frame loop.
class World {
  public:
    explicit World(std::filesystem::path dataRoot, std::uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    GameData& data() { return data_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Routines& routines() { return routines_; }

    // Objects.
    /// A new, active, empty object. Components added to it outside a load get onCreate at once.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    /// Instantiates a template at a world position with no rotation; its on-creation hooks have
    /// run when this returns. Empty (and a log line) when the template cannot be built.
    Ref<GameObject> instantiate(const TemplateRef& templ, Vec3 position);
    /// Destroys at the end of the frame, or after a delay of scaled game time.
    void destroy(GameObject& object, float delaySeconds = 0);
    void destroy(Component& component);
    /// The object (a root) and its children survive scene loads.
    void markSurvivor(GameObject& object);
    std::size_t objectCount() const { return objects_.size(); }

    // Searches over active objects.
    GameObject* find(std::string_view name) const;
    std::vector<GameObject*> findWithTag(std::string_view tag) const;
    template <class T> T* findObjectOfType() const;
    template <class T> std::vector<T*> findObjectsOfType() const;
    /// Every component of type T, on active and inactive objects alike (not those being
    /// destroyed), in creation order.
    template <class T> std::vector<T*> findObjectsOfTypeIncludingInactive() const;

    // Scenes.
    /// Reads the build list data/scenes.json: {"scenes": ["path", ...]}, index = position.
    bool loadBuildList(std::string& error);
    int sceneCount() const { return static_cast<int>(buildList_.size()); }
    /// The file of a scene of the build list.
    const std::string& sceneFile(int index) const {
        return buildList_.at(static_cast<std::size_t>(index));
    }
    int activeSceneIndex() const { return activeScene_; }
    /// Scenes built so far; changes with every load, a reload of the same scene too.
    int scenesBuilt() const { return scenesBuilt_; }
    /// Replaces the scene at the start of the next frame. An index outside the build list is
    /// refused with a log line.
    void requestScene(int index);
    /// Whether a requested scene has yet to replace the current one.
    bool sceneRequested() const { return pendingScene_.has_value(); }
    std::optional<int> lastSceneRequest() const { return lastRequest_; }
    /// Replaces the scene now (start-up, tests). On failure nothing changes.
    bool loadScene(int index, std::string& error);
    /// The first scene of a run: built now, or requested when its data is still coming.
    bool startScene(int index, std::string& error);
    bool loadSceneFile(const std::string& file, std::string& error);
    void addSceneLoader(std::string extension, SceneFileLoader loader);
    /// Runs before every scene file is built (work that can start ahead, such as decoding).
    void addScenePreparer(SceneFileLoader preparer);
    /// Asked before a requested scene is built. While it answers Coming the request waits,
    /// and frames run no game code and let no game time pass: they start, animate and draw
    /// what there is, so a loading screen keeps moving.
    void setSceneDataCheck(SceneDataCheck check) { sceneDataCheck_ = std::move(check); }
    /// Shown over the scene while a requested one waits for its data, unless an object of its
    /// name (the game's own loading screen) is there already.
    void setDataWaitScreen(TemplateRef screen) { dataWaitScreen_ = std::move(screen); }

    // The frame loop.
    /// One frame of the loop; its order is told at the definition.
    void runFrame(float unscaledSeconds);
    /// Asks the application to end after this frame.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void addModule(std::unique_ptr<EngineModule> module);
    /// The module of type M (or derived from it), or null. Cached per type after the first
    /// call, so code may ask for it every frame.
    template <class M> M* module() const;

    /// A scene file (".json") or a template by name, checked once and cached. Null with an
    /// error naming file, object and field when the data is bad.
    std::shared_ptr<const Blueprint> sceneBlueprint(const std::string& file, std::string& error);
    std::shared_ptr<const Blueprint> templateBlueprint(const std::string& name, std::string& error,
                                                       int depth = 0);

    // For loaders: objects made between begin and end get their hooks at the end.
    void beginLoad();
    void endLoad(bool keep);
    /// Runs on-creation and enables the components of a live object that have not had them.
    void awaken(GameObject& object);
    void runPendingStarts();

  private:
    friend class GameObject;
    friend class Component;

    struct DelayedDestroy {
        double time;
        std::uint64_t order;
        Ref<GameObject> object;
        bool operator>(const DelayedDestroy& o) const {
            return time != o.time ? time > o.time : order > o.order;
        }
    };

    void indexName(GameObject& o, bool add);
    void indexTag(GameObject& o, bool add);
    void indexComponent(Component& c);
    void purgeDestroyed();
    void registerComponent(GameObject& owner, Component& c);
    void enableComponent(Component& c);
    /// On-creation hooks, then enabling, of one live object's components (not its children).
    void createComponents(GameObject& object);
    void enableComponents(GameObject& object);
    void disableComponent(Component& c);
    void onActivated(GameObject& object);
    void onDeactivated(GameObject& object);
    void destroyNow(GameObject& object);
    void destroyComponentNow(Component& c);
    void destroySceneObjects(const std::unordered_set<const GameObject*>& keep);
    void processDestroyQueue();
    /// False while the requested scene's data is still coming.
    bool applyPendingScene();
    bool sceneDataComing(int index) const;
    void runWaitingFrame(float unscaledSeconds);
    bool buildScene(const std::string& file, std::string& error);
    /// The components that override one per-frame hook, in creation order.
    struct HookList {
        HookMask bit;
        void (Component::*hook)();
        std::vector<Component*> components;
    };
    void callHook(HookList& list);
    template <class M> static const void* moduleKey() {
        static const char key = 0;
        return &key;
    }
    std::shared_ptr<const Blueprint> cachedBlueprint(const std::string& file, std::string& error,
                                                     int depth, bool oneRoot);

    GameData data_;
    Time time_;
    Random random_;
    Routines routines_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    HookList fixedUpdates_{fixedUpdateHook, &Component::fixedUpdate, {}};
    HookList updates_{updateHook, &Component::update, {}};
    HookList lateUpdates_{lateUpdateHook, &Component::lateUpdate, {}};
    std::unordered_map<std::string, std::vector<GameObject*>> byName_;
    std::unordered_map<std::string, std::vector<GameObject*>> byTag_;
    std::unordered_map<std::type_index, std::vector<Component*>> byType_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::priority_queue<DelayedDestroy, std::vector<DelayedDestroy>, std::greater<>> delayed_;
    std::uint64_t delayedOrder_ = 0;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    mutable std::vector<std::pair<const void*, void*>> moduleCache_; // moduleKey<M>, M*
    std::vector<std::string> buildList_;
    std::unordered_map<std::string, SceneFileLoader> sceneLoaders_;
    std::vector<SceneFileLoader> scenePreparers_;
    SceneDataCheck sceneDataCheck_;
    TemplateRef dataWaitScreen_;
    int activeScene_ = -1;
    int scenesBuilt_ = 0;
    std::optional<int> pendingScene_;
    std::optional<int> lastRequest_;
    int loadDepth_ = 0;
    std::vector<Ref<GameObject>> loading_;
    std::vector<std::unique_ptr<GameObject>> deadObjects_;
    std::unordered_map<std::string, std::shared_ptr<const Blueprint>> blueprints_;
    bool graveyardDirty_ = false;
    int hookPasses_ = 0;
    bool quitRequested_ = false;
};

/// Loader of ".json" scene files: {"objects": [...]}.
void loadJsonScene(World& world, const std::string& file);

template <class T> T* World::findObjectOfType() const {
    auto it = byType_.find(std::type_index(typeid(T)));
    if (it == byType_.end()) {
        return nullptr;
    }
    for (Component* c : it->second) {
        if (c->isActiveAndEnabled()) {
            return static_cast<T*>(c);
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> World::findObjectsOfType() const {
    std::vector<T*> found;
    auto it = byType_.find(std::type_index(typeid(T)));
    if (it != byType_.end()) {
        for (Component* c : it->second) {
            if (c->isActiveAndEnabled()) {
                found.push_back(static_cast<T*>(c));
            }
        }
    }
    return found;
}

template <class M> M* World::module() const {
    const void* key = moduleKey<M>();
    for (const auto& [k, m] : moduleCache_) {
        if (k == key) {
            return static_cast<M*>(m);
        }
    }
    M* found = nullptr;
    for (const auto& m : modules_) {
        if ((found = dynamic_cast<M*>(m.get())) != nullptr) {
            break;
        }
    }
    moduleCache_.emplace_back(key, found);
    return found;
}

template <class T> std::vector<T*> World::findObjectsOfTypeIncludingInactive() const {
    std::vector<T*> found;
    auto it = byType_.find(std::type_index(typeid(T)));
    if (it != byType_.end()) {
        for (Component* c : it->second) {
            if (!c->gameObject().destroyed()) {
                found.push_back(static_cast<T*>(c));
            }
        }
    }
    return found;
}

} // namespace bb
