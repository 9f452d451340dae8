/*
 * Runs the life of scene objects and their components: creation, enabling, start, per-frame hooks
 * and destruction, along with searches, scene changes and the frame loop. New components are put
 * in the hook lists and type index at once, but objects made during a load are collected and get
 * their hooks when the outermost load ends. Destruction has two stages: an object or component is
 * first taken out of play and marked, then a single purge clears the lists and frees the memory.
 * Scene changes build the new objects first and remove the old ones afterwards, so a scene file
 * that fails to load leaves the running scene in place. The frame loop ties these together and
 * fixes the order in which modules, hooks, routines and destructions take their turn.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"

#include <algorithm>
#include <unordered_set>

namespace bb {

// The routines get the address of the scaled clock inside time_, so they follow game time and
// stand still at time scale 0. The address stays good because a World can be neither copied nor
// moved.
World::World(std::filesystem::path dataRoot, std::uint64_t seed)
    : data_(std::move(dataRoot)), random_(seed), routines_(&time_.time_) {
    // A failure here is logged and construction goes on; the constructor has no error result to
    // hand back.
    std::string error;
    if (!data_.loadLayers(error)) {
        Log::line(error);
    }
    addSceneLoader(".json", loadJsonScene);
}

World::~World() {
    // Modules may hold engine resources that components release on destruction.
    while (!objects_.empty()) {
        // One call may remove several objects, since children go with their parent, so the loop
        // asks for the last object afresh instead of counting down an index.
        destroyNow(*objects_.back());
    }
    purgeDestroyed();
    moduleCache_.clear();
    modules_.clear();
}

// ---- indexes ----

namespace {
// Renames happen mostly right after creation, so the object is near the back.
void removeFromBack(std::vector<GameObject*>& list, GameObject* o) {
    // The search runs from the newest entry to the oldest. A reverse iterator's base() lies one
    // element further on, hence std::next: for a match in the last of three entries,
    // std::next(it).base() points at index 2, the match itself.
    auto it = std::find(list.rbegin(), list.rend(), o);
    if (it != list.rend()) {
        list.erase(std::next(it).base());
    }
}
} // namespace

// Files the object under the name it has at this moment. A rename therefore has to remove it while
// the old name is still set and add it again once the new one is; otherwise the removal looks in
// the wrong list.
void World::indexName(GameObject& o, bool add) {
    auto& list = byName_[o.name_];
    if (add) {
        list.push_back(&o);
    } else {
        removeFromBack(list, &o);
    }
}

void World::indexTag(GameObject& o, bool add) {
    auto& list = byTag_[o.tag_];
    if (add) {
        list.push_back(&o);
    } else {
        removeFromBack(list, &o);
    }
}

void World::indexComponent(Component& c) {
    // typeid gives the component's dynamic type. The lookups search one exact key, so the
    // component is also listed under the bases its type record names; without them a search by
    // base class would miss it. A component with no type record is found by its own class alone.
    byType_[std::type_index(typeid(c))].push_back(&c);
    if (c.type_ != nullptr) {
        for (const auto& base : c.type_->bases) {
            byType_[base].push_back(&c);
        }
    }
}

// ---- objects and components ----

GameObject& World::createObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *object;
    // worldIndex_ is the object's slot in objects_, which lets destroyNow remove it without a
    // search. It must be updated whenever the object changes slot.
    o.worldIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    indexName(o, true);
    indexTag(o, true);
    if (parent != nullptr) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        o.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    // During a load the object is noted here, so that endLoad can run its hooks in creation order
    // or, if the load failed, destroy it.
    if (loadDepth_ > 0) {
        loading_.push_back(&o);
    }
    return o;
}

void World::registerComponent(GameObject& owner, Component& c) {
    c.object_ = &owner;
    c.handle_ = HandleTable::acquire(&c);
    for (HookList* list : {&fixedUpdates_, &updates_, &lateUpdates_}) {
        if ((c.hooks_ & list->bit) != 0) {
            list->components.push_back(&c);
        }
    }
    indexComponent(c);
    // During a load, or on an inactive object, no hook runs yet: endLoad or a later activation
    // does that. The conditions are tested again after onCreate, because that hook may disable the
    // component or deactivate its owner.
    if (loadDepth_ == 0 && owner.activeInHierarchy_) {
        c.created_ = true;
        c.onCreate();
        if (c.enabled_ && !c.destroying_ && owner.activeInHierarchy_) {
            enableComponent(c);
        }
    }
}

void World::enableComponent(Component& c) {
    if (c.live_) {
        return;
    }
    // Set before the hook, so that a nested call from onEnable returns at once instead of running
    // onEnable again.
    c.live_ = true;
    c.onEnable();
    if (!c.started_) {
        // A component disabled and enabled again before its start is queued twice. That is
        // harmless, since runPendingStarts skips one that has already started.
        pendingStart_.emplace_back(&c);
    }
}

void World::disableComponent(Component& c) {
    if (!c.live_) {
        return;
    }
    c.live_ = false;
    c.onDisable();
}

// Gives onCreate to components that have not had it. The object's active state is read again for
// each component, so if one hook deactivates the object, the rest wait until it is activated
// again.
void World::createComponents(GameObject& object) {
    // Index loops: hooks may add components or children.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (!c.created_ && !c.destroying_ && object.activeInHierarchy_) {
            c.created_ = true;
            c.onCreate();
        }
    }
}

void World::enableComponents(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.created_ && c.enabled_ && !c.destroying_ && object.activeInHierarchy_) {
            enableComponent(c);
        }
    }
}

void World::awaken(GameObject& object) {
    if (!object.activeInHierarchy_ || object.destroying_) {
        return;
    }
    createComponents(object);
    enableComponents(object);
    // A copy, because the hooks of a child may add or remove children of this object and so upset
    // a loop over the live list.
    const std::vector<GameObject*> children = object.children_;
    for (GameObject* child : children) {
        awaken(*child);
    }
}

void World::onActivated(GameObject& object) {
    // While a load is under way nothing is woken here; endLoad visits the loaded objects once all
    // of them exist.
    if (loadDepth_ == 0) {
        awaken(object);
    }
}

// Expects the active flags of the hierarchy to be up to date already, since it goes down only into
// children that are now inactive. Components that were not live get no second onDisable, because
// disableComponent returns early for them.
void World::onDeactivated(GameObject& object) {
    for (const auto& c : object.components_) {
        c->stopAllRoutines();
        disableComponent(*c);
    }
    for (GameObject* child : object.children_) {
        if (!child->activeInHierarchy_) {
            onDeactivated(*child);
        }
    }
}

void World::runPendingStarts() {
    while (!pendingStart_.empty()) {
        std::vector<Ref<Component>> batch;
        // Taking the whole queue leaves an empty one for components enabled by the onStart hooks
        // below. The outer loop then starts those too, within the same call.
        batch.swap(pendingStart_);
        for (const auto& ref : batch) {
            Component* c = ref.get();
            // A component deactivated before its start is queued again when re-enabled.
            if (c != nullptr && !c->started_ && c->live_ && c->isActiveAndEnabled()) {
                c->started_ = true;
                c->onStart();
            }
        }
    }
}

void World::markSurvivor(GameObject& object) {
    // The mark goes on the topmost ancestor because destroySceneObjects looks at roots alone.
    // Marking a child therefore keeps its whole tree, siblings included.
    GameObject* root = &object;
    while (root->parent_ != nullptr) {
        root = root->parent_;
    }
    root->survivesLoads_ = true;
}

GameObject* World::find(std::string_view name) const {
    // The index is keyed by std::string, so the view is copied into one for the lookup. Among
    // several objects with the name, the first active one in the list wins.
    auto it = byName_.find(std::string(name));
    if (it != byName_.end()) {
        for (GameObject* o : it->second) {
            if (o->activeInHierarchy_ && !o->destroying_) {
                return o;
            }
        }
    }
    return nullptr;
}

std::vector<GameObject*> World::findWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    auto it = byTag_.find(std::string(tag));
    if (it != byTag_.end()) {
        for (GameObject* o : it->second) {
            if (o->activeInHierarchy_ && !o->destroying_) {
                found.push_back(o);
            }
        }
    }
    return found;
}

// ---- destruction ----

void World::destroy(GameObject& object, float delaySeconds) {
    if (delaySeconds > 0) {
        // The due time is on the scaled clock: a delay of 2 asked for at time 10 falls due at the
        // end of the first frame whose time is 12 or more, and a pause holds it back. The order
        // number makes equal times come out in the order they were asked for.
        delayed_.push({time_.time() + delaySeconds, delayedOrder_++, Ref<GameObject>(&object)});
    } else {
        destroyQueue_.emplace_back(&object);
    }
}

void World::destroy(Component& component) {
    componentDestroyQueue_.emplace_back(&component);
}

// Retires a component without freeing it. Its routines stop first, then onDisable runs if it was
// live, then onDestroy if it ever had onCreate. Only after these hooks is its handle released, so
// references to it still resolve while they run. The hook lists and indexes keep the marked
// pointer until purgeDestroyed.
void World::destroyComponentNow(Component& c) {
    if (c.destroying_) {
        return;
    }
    c.stopAllRoutines();
    disableComponent(c);
    if (c.created_) {
        c.onDestroy();
    }
    c.destroying_ = true;
    HandleTable::release(c.handle_);
    c.handle_ = {};
    graveyardDirty_ = true;
}

void World::destroyNow(GameObject& object) {
    if (object.destroying_) {
        return;
    }
    // Set first, so that searches pass over the object while the hooks of its children and
    // components run, and a nested call returns at once.
    object.destroying_ = true;
    // Children first, so a parent's components still exist while its children leave.
    while (!object.children_.empty()) {
        destroyNow(*object.children_.back());
    }
    for (auto it = object.components_.rbegin(); it != object.components_.rend(); ++it) {
        destroyComponentNow(**it);
    }
    object.detachFromParent();
    HandleTable::release(object.handle_);
    object.handle_ = {};
    // Read only now, because destroying the children may have moved this object to another slot.
    // The last object then fills the gap: with five objects and index 1, the one in slot 4 moves
    // to slot 1. As a result objects_ does not keep creation order.
    const std::size_t index = object.worldIndex_;
    if (index != objects_.size() - 1) {
        std::swap(objects_[index], objects_.back());
        objects_[index]->worldIndex_ = index;
    }
    // Memory is freed by purgeDestroyed, after the indexes have dropped it in one pass.
    deadObjects_.push_back(std::move(objects_.back()));
    objects_.pop_back();
    graveyardDirty_ = true;
}

void World::purgeDestroyed() {
    // Never while a hook pass walks the component list; the frame's end purges.
    if (!graveyardDirty_ || hookPasses_ > 0) {
        // The dirty flag stays set on this way out, so a later call still does the work.
        return;
    }
    graveyardDirty_ = false;
    auto deadObject = [](GameObject* o) { return o->destroying_; };
    auto deadComponent = [](Component* c) { return c == nullptr || c->destroying_; };
    // The tests below read the destroying_ mark through the raw pointers, so these lists must be
    // swept before any component or object is freed. The steps from here to the end of the
    // function cannot be reordered freely.
    for (auto& [name, list] : byName_) {
        std::erase_if(list, deadObject);
    }
    for (auto& [tag, list] : byTag_) {
        std::erase_if(list, deadObject);
    }
    for (auto& [type, list] : byType_) {
        std::erase_if(list, deadComponent);
    }
    for (HookList* list : {&fixedUpdates_, &updates_, &lateUpdates_}) {
        std::erase_if(list->components, deadComponent);
    }
    for (const auto& o : objects_) {
        std::erase_if(o->components_,
                      [](const std::unique_ptr<Component>& c) { return c->destroying_; });
    }
    deadObjects_.clear();
}

void World::processDestroyQueue() {
    // Delayed requests whose time has come join the ordinary queue. The heap keeps the earliest on
    // top, so the loop can stop at the first one not yet due.
    while (!delayed_.empty() && delayed_.top().time <= time_.time()) {
        destroyQueue_.push_back(delayed_.top().object);
        delayed_.pop();
    }
    // Hooks run during destruction may queue more destructions, so both queues are emptied in
    // rounds until nothing is left. Each round works on a swapped-out batch, which new requests
    // cannot disturb.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Ref<Component>> components;
        components.swap(componentDestroyQueue_);
        for (const auto& ref : components) {
            if (Component* c = ref.get()) {
                destroyComponentNow(*c);
            }
        }
        std::vector<Ref<GameObject>> objects;
        objects.swap(destroyQueue_);
        for (const auto& ref : objects) {
            if (GameObject* o = ref.get()) {
                destroyNow(*o);
            }
        }
    }
    purgeDestroyed();
}

void World::destroySceneObjects(const std::unordered_set<const GameObject*>& keep) {
    // The roots are gathered before any is destroyed, because destroyNow rearranges objects_.
    // Children need no entry of their own, as they go with their root.
    std::vector<Ref<GameObject>> doomed;
    for (const auto& o : objects_) {
        if (o->parent_ == nullptr && !o->survivesLoads_ && !keep.contains(o.get())) {
            doomed.emplace_back(o.get());
        }
    }
    for (const auto& ref : doomed) {
        if (GameObject* o = ref.get()) {
            destroyNow(*o);
        }
    }
    purgeDestroyed();
}

// ---- loading ----

void World::beginLoad() {
    ++loadDepth_;
}

void World::endLoad(bool keep) {
    // Loads may nest, for example when a template is instantiated while a scene is being built.
    // Inner calls just lower the depth; the outermost one deals with all the objects collected.
    if (--loadDepth_ > 0) {
        return;
    }
    std::vector<Ref<GameObject>> made;
    // The list is emptied and the depth is already 0 before any hook runs, so an object created or
    // a template instantiated by a hook gets its own hooks right away.
    made.swap(loading_);
    if (!keep) {
        // Newest first. An object already destroyed along with its parent is skipped through its
        // reference.
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            if (GameObject* o = it->get()) {
                destroyNow(*o);
            }
        }
        purgeDestroyed();
        return;
    }
    // On-creation hooks of everything loaded, in creation order, then enabling. `made` holds
    // every object loaded, children too, so neither pass needs to walk down the hierarchy.
    for (const auto& ref : made) {
        if (GameObject* o = ref.get(); o != nullptr && !o->destroying_) {
            createComponents(*o);
        }
    }
    for (const auto& ref : made) {
        if (GameObject* o = ref.get(); o != nullptr && !o->destroying_) {
            enableComponents(*o);
        }
    }
}

std::shared_ptr<const Blueprint> World::cachedBlueprint(const std::string& file, std::string& error,
                                                        int depth, bool oneRoot) {
    // Successful results alone are stored, so a file that failed is read and compiled again at the
    // next request.
    if (auto it = blueprints_.find(file); it != blueprints_.end()) {
        return it->second;
    }
    auto doc = data_.json(file, error);
    if (!doc) {
        return nullptr;
    }
    try {
        auto blueprint = Blueprint::compile(*this, file, doc, depth);
        if (oneRoot && blueprint->rootCount() != 1) {
            error = file + ": a template holds exactly one object in 'objects'";
            return nullptr;
        }
        blueprints_[file] = blueprint;
        return blueprint;
    } catch (const DataError& e) {
        error = e.what();
        return nullptr;
    }
}

std::shared_ptr<const Blueprint> World::sceneBlueprint(const std::string& file,
                                                       std::string& error) {
    return cachedBlueprint(file, error, 0, false);
}

std::shared_ptr<const Blueprint> World::templateBlueprint(const std::string& name,
                                                          std::string& error, int depth) {
    if (!data_.templateExists(name, error)) {
        return nullptr;
    }
    return cachedBlueprint(data_.templatePath(name), error, depth, true);
}

Ref<GameObject> World::instantiate(const TemplateRef& templ, Vec3 position) {
    std::string error;
    auto blueprint = templateBlueprint(templ.name, error);
    if (!blueprint) {
        Log::line("instantiate: " + error);
        return {};
    }
    // The load holds back the hooks while the template is built, so onCreate already sees the
    // position and rotation set below. The root has no parent, so its local position is its world
    // position. Inside an outer load the hooks wait for that load to end.
    beginLoad();
    GameObject* root = nullptr;
    try {
        root = blueprint->build(*this, nullptr).front();
        root->transform().setLocalPosition(position);
        root->transform().setLocalRotation(0);
    } catch (const DataError& e) {
        Log::line(std::string("instantiate: ") + e.what());
        endLoad(false);
        return {};
    }
    // Taken before endLoad, since the hooks it runs are free to act on the new object; a
    // reference, unlike the raw pointer, can tell whether the object is still there.
    Ref<GameObject> result(root);
    endLoad(true);
    return result;
}

void World::addScenePreparer(SceneFileLoader preparer) {
    scenePreparers_.push_back(std::move(preparer));
}

void World::addSceneLoader(std::string extension, SceneFileLoader loader) {
    // The extension includes its dot, as buildScene looks it up that way. Adding a loader for an
    // extension that has one replaces it.
    sceneLoaders_[std::move(extension)] = std::move(loader);
}

bool World::loadBuildList(std::string& error) {
    auto doc = data_.json("scenes.json", error);
    if (!doc) {
        return false;
    }
    if (!doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array()) {
        error = "scenes.json: field 'scenes': expected a list of scene files";
        return false;
    }
    buildList_.clear();
    for (const auto& s : (*doc)["scenes"]) {
        if (!s.is_string()) {
            error = "scenes.json: field 'scenes': expected file names";
            return false;
        }
        buildList_.push_back(s.get<std::string>());
    }
    return true;
}

bool World::buildScene(const std::string& file, std::string& error) {
    const auto dot = file.rfind('.');
    // The key is the text from the last dot on: "a/b.json" gives ".json". A name without a dot
    // looks up the empty key.
    auto loader = sceneLoaders_.find(dot == std::string::npos ? "" : file.substr(dot));
    if (loader == sceneLoaders_.end()) {
        error = file + ": no loader for this kind of scene file";
        return false;
    }
    for (const SceneFileLoader& prepare : scenePreparers_) {
        prepare(*this, file);
    }
    beginLoad();
    try {
        loader->second(*this, file);
    } catch (const DataError& e) {
        error = e.what();
        endLoad(false);
        return false;
    }
    // Hooks of the new scene run after the old scene is gone.
    std::unordered_set<const GameObject*> fresh;
    // The new objects are still in loading_ because the load is open. They are passed as the ones
    // to keep, or the sweep of old roots would take them too.
    for (const auto& ref : loading_) {
        fresh.insert(ref.get());
    }
    destroySceneObjects(fresh);
    endLoad(true);
    // What only the old scene used goes with it.
    data_.assets().releaseUnused();
    ++scenesBuilt_;
    return true;
}

bool World::loadSceneFile(const std::string& file, std::string& error) {
    return buildScene(file, error);
}

bool World::loadScene(int index, std::string& error) {
    if (index < 0 || index >= sceneCount()) {
        error = "scene " + std::to_string(index) + " is not in the build list";
        return false;
    }
    if (!buildScene(buildList_[index], error)) {
        return false;
    }
    // Changed on success alone, so after a failed load the index still names the scene that is
    // running.
    activeScene_ = index;
    return true;
}

bool World::sceneDataComing(int index) const {
    // With no check installed the data counts as ready. The index must be in the build list, since
    // at() throws otherwise; callers test the range first.
    return sceneDataCheck_ &&
           sceneDataCheck_(buildList_.at(static_cast<std::size_t>(index))) == SceneData::Coming;
}

bool World::startScene(int index, std::string& error) {
    // An index outside the list goes on to loadScene, which supplies the error message.
    if (index >= 0 && index < sceneCount() && sceneDataComing(index)) {
        requestScene(index);
        return true;
    }
    return loadScene(index, error);
}

void World::requestScene(int index) {
    // Recorded before the range test, so lastSceneRequest also reports a refused index.
    lastRequest_ = index;
    if (index < 0 || index >= sceneCount()) {
        Log::line("scene " + std::to_string(index) +
                  " is not in the build list; staying in scene " + std::to_string(activeScene_));
        return;
    }
    // A single slot: a second request before the next frame replaces the first.
    pendingScene_ = index;
}

bool World::applyPendingScene() {
    if (!pendingScene_) {
        return true;
    }
    const int index = *pendingScene_;
    if (sceneDataComing(index)) {
        return false;
    }
    // Cleared before loading, so that a scene requested by the new scene's own hooks is kept for
    // the next frame. If the load fails, the error is logged and the frame goes on with the old
    // scene.
    pendingScene_.reset();
    std::string error;
    if (!loadScene(index, error)) {
        Log::line(error);
    }
    return true;
}

// The clocks are not advanced and the destroy queue is not processed here; both wait for the next
// full frame. Animation gets real time, capped: after a gap of 3 s it moves by 0.1 s.
void World::runWaitingFrame(float unscaledSeconds) {
    // A long wait between two frames (a tab in the background) must not jump animations.
    constexpr float longestStep = 0.1f;
    if (!dataWaitScreen_.empty() && find(dataWaitScreen_.name) == nullptr) {
        instantiate(dataWaitScreen_, {});
    }
    runPendingStarts();
    for (auto& m : modules_) {
        m->animate(std::min(unscaledSeconds, longestStep));
    }
    for (auto& m : modules_) {
        m->draw(time_.interpolation());
    }
}

// ---- frame loop ----

void World::addModule(std::unique_ptr<EngineModule> module) {
    modules_.push_back(std::move(module));
    // A type asked for before may now have its module.
    moduleCache_.clear();
}

void World::callHook(HookList& list) {
    ++hookPasses_;
    // Components added during the pass wait for the next; destroyed ones stay in the list,
    // marked, until purgeDestroyed runs after the pass.
    const std::size_t count = list.components.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Read by index on every turn, as a hook that adds a component may make the vector
        // reallocate. The state is tested at the component's own turn, so one disabled by an
        // earlier hook in this pass is skipped.
        Component* c = list.components[i];
        if (c->started_ && c->live_ && c->isActiveAndEnabled()) {
            (c->*list.hook)();
        }
    }
    --hookPasses_;
}

// The frame: gather input (the modules' beginFrame), then the physics steps this frame's time
// counts (each: pending starts, the every-step hooks, then the simulation and its contact
// reports; steps still counted stop once the time scale falls to 0, as when a step opens a
// pause), then user-interface events, the every-frame hooks, timed routines that are due,
// animators and the events of their clips, the late hooks, the camera, drawing, and last the
// destructions deferred to the frame's end. A scene requested during the frame replaces the
// current one at the start of the next, or once its data has come.
void World::runFrame(float unscaledSeconds) {
    if (!applyPendingScene()) {
        runWaitingFrame(unscaledSeconds);
        return;
    }
    for (auto& m : modules_) {
        m->beginFrame();
    }
    // Example at time scale 1 with nothing left over: a frame of 0.05 s gives two steps of 0.02 s
    // and leaves 0.01 s, so interpolation() returns about 0.5 when drawing.
    const int steps = time_.beginFrame(unscaledSeconds);
    runPendingStarts();
    // A pause opened during a step stops the steps still counted for this frame.
    for (int i = 0; i < steps && time_.timeScale() > 0; ++i) {
        // While this is set, deltaTime() returns the fixed step instead of the frame's duration.
        // It must be cleared before the every-frame hooks, or they would move things by the wrong
        // amount.
        time_.inPhysicsStep_ = true;
        runPendingStarts();
        callHook(fixedUpdates_);
        for (auto& m : modules_) {
            m->physicsStep(Time::fixedDeltaTime);
        }
        time_.inPhysicsStep_ = false;
    }
    for (auto& m : modules_) {
        m->userInterface();
    }
    // Components enabled by the steps or by interface events get their start here, in time for
    // this frame's update pass, which skips those not started.
    runPendingStarts();
    callHook(updates_);
    routines_.resumeDue();
    for (auto& m : modules_) {
        m->animate(time_.deltaTime());
    }
    callHook(lateUpdates_);
    for (auto& m : modules_) {
        m->camera();
    }
    for (auto& m : modules_) {
        m->draw(time_.interpolation());
    }
    // Done after drawing, and outside any hook pass, so the purge can free what was destroyed.
    processDestroyQueue();
    for (auto& m : modules_) {
        m->endFrame();
    }
    // Waiting frames return earlier and are not counted.
    ++time_.frameCount_;
}

} // namespace bb
