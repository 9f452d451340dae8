/*
 * Flattens the objects under the canvases into a list of nodes and runs pointers, navigation and
 * widget states on it. refreshLayout rebuilds nodes_, so an index into it holds only until the
 * next layout; whatever must last longer, such as hover chains and the pressed object, is kept as
 * references in pointers_. Each frame userInterface merges the bridge's input with queued input,
 * dispatches the pointers, then navigates, updates the states and returns the events to the bridge
 * with their taken marks.
 */
#include "engine/ui/UiModule.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

namespace bb {

namespace {

// The enabled pointer handlers of an object, gathered before any is called: a handler may
// add or remove components, or hide the object (the rest are then skipped).
std::vector<std::pair<Component*, PointerHandler*>> handlersOf(GameObject& object) {
    std::vector<std::pair<Component*, PointerHandler*>> found;
    for (const auto& c : object.components()) {
        if (c->isActiveAndEnabled()) {
            if (auto* h = dynamic_cast<PointerHandler*>(c.get())) {
                found.emplace_back(c.get(), h);
            }
        }
    }
    return found;
}

// A target that no longer exists gets no call.
template <class F> void deliver(const Ref<GameObject>& target, F&& call) {
    if (GameObject* o = target.get()) {
        for (const auto& [component, handler] : handlersOf(*o)) {
            if (component->isActiveAndEnabled()) {
                call(*handler);
            }
        }
    }
}

bool contains(const std::vector<Ref<GameObject>>& chain, const GameObject* o) {
    return std::any_of(chain.begin(), chain.end(),
                       [o](const Ref<GameObject>& r) { return r.get() == o; });
}

} // namespace

UiModule::UiModule(World& world) : world_(world) {}
UiModule::~UiModule() = default;

// A size without area is ignored and the previous one stays.
void UiModule::setScreenSize(Vec2 pixels) {
    if (pixels.x > 0 && pixels.y > 0) {
        screen_ = pixels;
    }
}

// Waits for the next userInterface, where it is dispatched after the events of the bridge.
void UiModule::addPointer(UiPointerEvent event) {
    queued_.push_back(event);
}

// Lasts for one frame: userInterface clears it, so a held direction has to be set again each
// frame.
void UiModule::setNavigation(UiNavigation navigation) {
    navigation_ = navigation;
}

void UiModule::setInputBridge(std::unique_ptr<UiInputBridge> bridge) {
    bridge_ = std::move(bridge);
}

// ---- layout ----

std::uint8_t UiModule::classify(const Component& c) {
    std::uint8_t k = 0;
    k |= dynamic_cast<const UiRect*>(&c) ? KindRect : 0;
    k |= dynamic_cast<const Graphic*>(&c) ? KindGraphic : 0;
    k |= dynamic_cast<const CanvasGroup*>(&c) ? KindGroup : 0;
    k |= dynamic_cast<const Selectable*>(&c) ? KindSelectable : 0;
    k |= dynamic_cast<const PointerHandler*>(&c) ? KindHandler : 0;
    return k;
}

std::uint8_t UiModule::kindsOf(const Component& c) {
    // Registered types are classified once, in a small table indexed by the type's address:
    // the casts are the slow part of a layout.
    const TypeInfo* type = c.type();
    if (type == nullptr) {
        return classify(c);
    }
    KindSlot& slot = kinds_[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kinds_.size()];
    // Two types falling into the same slot replace each other. That costs another classification
    // but cannot return the wrong kinds, as the stored type is compared first.
    if (slot.type != type) {
        slot = {type, classify(c)};
    }
    return slot.kinds;
}

// Adds the object before its children, depth first. This gives the drawing order, and the parent's
// node is complete when a child inherits from it.
void UiModule::visit(GameObject& object, int parent, const UiSpace& parentSpace, bool isRoot) {
    const UiRect* rect = nullptr;
    const CanvasGroup* group = nullptr;
    const int index = static_cast<int>(nodes_.size());
    // Filled in place; the reference is not used once the children are visited.
    UiNode& node = nodes_.emplace_back();
    node.object = &object;
    node.parent = parent;
    for (const auto& c : object.components()) {
        const std::uint8_t k = kindsOf(*c);
        // Disabled components count as absent, so a disabled group neither fades nor blocks its
        // children.
        if (k == 0 || !c->isActiveAndEnabled()) {
            continue;
        }
        // The first enabled component of each kind is used and later ones are ignored. The plain
        // casts rely on kindsOf having confirmed the type.
        if ((k & KindRect) && rect == nullptr) {
            rect = static_cast<const UiRect*>(c.get());
        }
        if ((k & KindGroup) && group == nullptr) {
            group = static_cast<const CanvasGroup*>(c.get());
        }
        if ((k & KindGraphic) && node.graphic == nullptr) {
            node.graphic = static_cast<Graphic*>(c.get());
        }
        if ((k & KindSelectable) && node.selectable == nullptr) {
            node.selectable = static_cast<Selectable*>(c.get());
        }
        node.handler = node.handler || (k & KindHandler);
    }
    // The canvas is the screen whatever its own rectangle says.
    const UiSpace space = isRoot ? parentSpace : placeObject(rect, parentSpace);
    if (parent >= 0) {
        const UiNode& p = nodes_[parent];
        node.alpha = p.alpha;
        node.interactable = p.interactable;
        node.blocksRaycasts = p.blocksRaycasts;
    }
    if (group != nullptr) {
        // Alphas multiply down the tree: a group of 0.5 inside another of 0.5 gives 0.25. The two
        // flags can only be switched off on the way down; an inner group cannot turn them on
        // again.
        node.alpha *= group->alpha();
        node.interactable = node.interactable && group->interactable();
        node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts();
    }
    node.box = space.box();
    // A mirrored object has a negative scale, while sizes of fonts and borders need a positive
    // one.
    node.pixelScale = {std::abs(space.scale.x), std::abs(space.scale.y)};
    node.raycast = node.graphic != nullptr && node.graphic->raycastTarget() && node.blocksRaycasts;
    // Skipping an inactive child leaves out its whole subtree.
    for (GameObject* child : object.children()) {
        if (child->activeInHierarchy() && !child->destroyed()) {
            visit(*child, index, space, false);
        }
    }
}

void UiModule::ensureLayout() {
    // userInterface resets the flag, so callers within a frame share one layout.
    if (!laidOut_) {
        refreshLayout();
    }
}

void UiModule::refreshLayout() {
    laidOut_ = true;
    nodes_.clear();
    std::vector<Canvas*> roots;
    for (Canvas* canvas : world_.findObjectsOfType<Canvas>()) {
        // A canvas below another enabled canvas is reached by visit from the outer one; as a root
        // of its own it would be listed twice.
        bool nested = false;
        for (GameObject* p = canvas->gameObject().parent(); p != nullptr && !nested;
             p = p->parent()) {
            const Canvas* outer = p->getComponent<Canvas>();
            nested = outer != nullptr && outer->enabled();
        }
        if (!nested) {
            roots.push_back(canvas);
        }
    }
    // Canvases with a higher sort order come later and so lie on top; equal orders fall back to
    // the sequence number.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortOrder() != b->sortOrder() ? a->sortOrder() < b->sortOrder()
                                                : a->sequence() < b->sequence();
    });
    for (Canvas* canvas : roots) {
        visit(canvas->gameObject(), -1, canvas->rootSpace(screen_), true);
    }
}

// ---- pointers ----

int UiModule::hitTest(Vec2 point) const {
    // Last drawn is on top.
    for (std::size_t i = nodes_.size(); i-- > 0;) {
        const UiNode& n = nodes_[i];
        if (n.raycast && n.box.contains(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The objects with pointer handlers from the hit node up to its canvas, innermost first. A label
// over a button may be what was hit, yet the chain then starts at the button. For -1 the chain is
// empty.
std::vector<Ref<GameObject>> UiModule::handlerChain(int node) const {
    std::vector<Ref<GameObject>> chain;
    for (int i = node; i >= 0; i = nodes_[i].parent) {
        if (nodes_[i].handler) {
            chain.push_back(nodes_[i].object);
        }
    }
    return chain;
}

GameObject* UiModule::raycast(Vec2 screenPoint) {
    // Always a new layout, so the answer fits the objects as they are now. This also replaces the
    // nodes that other code may hold indices into.
    refreshLayout();
    const int hit = hitTest(screenPoint);
    return hit >= 0 ? nodes_[hit].object.get() : nullptr;
}

bool UiModule::isHovered(const GameObject& object) const {
    return std::any_of(pointers_.begin(), pointers_.end(),
                       [&](const auto& p) { return contains(p.second.hover, &object); });
}

// Dragging off the object ends the pressed look but not the press: coming back while still held
// shows it again.
bool UiModule::isPressed(const GameObject& object) const {
    return std::any_of(pointers_.begin(), pointers_.end(), [&](const auto& p) {
        const PointerState& s = p.second;
        return s.held && s.press.get() == &object && contains(s.hover, &object);
    });
}

// Moving from the chain [A, Panel] to [B, Panel] sends exit to A, then enter to B, and nothing to
// Panel. The new chain is stored before any handler runs, so isHovered already answers for the new
// position.
void UiModule::updateHover(PointerState& state, std::vector<Ref<GameObject>> chain,
                           const UiPointerEvent& event) {
    const std::vector<Ref<GameObject>> old = std::move(state.hover);
    state.hover = std::move(chain);
    for (const Ref<GameObject>& o : old) {
        if (!contains(state.hover, o.get())) {
            deliver(o, [&](PointerHandler& h) { h.onPointerExit(event); });
        }
    }
    for (const Ref<GameObject>& o : state.hover) {
        if (!contains(old, o.get())) {
            deliver(o, [&](PointerHandler& h) { h.onPointerEnter(event); });
        }
    }
}

void UiModule::dispatch(UiPointerEvent& event) {
    // Creates the state when a pointer id is seen for the first time.
    PointerState& state = pointers_[event.id];
    state.seenThisFrame = true;
    state.position = event.position;
    const int hit = hitTest(event.position);
    std::vector<Ref<GameObject>> chain = handlerChain(hit);
    // Read before the switch, because releasing clears the press.
    const bool wasPressing = static_cast<bool>(state.press);
    switch (event.phase) {
    case UiPointerPhase::Move: {
        event.pressPosition = state.pressPosition;
        updateHover(state, std::move(chain), event);
        // Drags go to the object that took the press, even when the pointer has left it. That is
        // what lets a slider follow a pointer beside its track.
        if (state.held) {
            deliver(state.press, [&](PointerHandler& h) { h.onPointerDrag(event); });
        }
        break;
    }
    case UiPointerPhase::Down: {
        state.held = true;
        state.pressPosition = event.position;
        event.pressPosition = event.position;
        updateHover(state, std::move(chain), event);
        // Only the innermost handler takes the press; those above it in the chain only get enter
        // and exit.
        state.press = state.hover.empty() ? Ref<GameObject>() : state.hover.front();
        deliver(state.press, [&](PointerHandler& h) { h.onPointerDown(event); });
        break;
    }
    case UiPointerPhase::Up: {
        event.pressPosition = state.pressPosition;
        updateHover(state, std::move(chain), event);
        const Ref<GameObject> pressed = state.press;
        // Cleared before the handlers are called, so during onPointerUp and onPointerClick the
        // object no longer counts as pressed by this pointer. The copy in `pressed` keeps the
        // receiver.
        state.held = false;
        state.press = nullptr;
        deliver(pressed, [&](PointerHandler& h) { h.onPointerUp(event); });
        // A click needs the release over the object that took the press.
        if (pressed && !state.hover.empty() && state.hover.front() == pressed) {
            deliver(pressed, [&](PointerHandler& h) { h.onPointerClick(event); });
        }
        // A mouse keeps its state and goes on hovering after the release.
        if (!event.isMouse()) {
            // A lifted finger is nowhere.
            updateHover(state, {}, event);
            pointers_.erase(event.id);
        }
        break;
    }
    }
    // Anything hit takes the event, with or without a handler. Moves and releases of a press that
    // began on a handler are taken outside it too, while a press beside the interface is left to
    // others. `state` may already be erased here.
    event.taken = hit >= 0 || (event.phase != UiPointerPhase::Down && wasPressing);
}

// ---- navigation ----

bool UiModule::usable(const UiNode& node) const {
    // node.interactable comes from the groups above, the other two conditions from the widget
    // itself.
    return node.selectable != nullptr && node.interactable && node.selectable->navigable() &&
           node.selectable->isInteractable();
}

// Gives null when the selected object has no usable node, for example because it is hidden.
// `nodeIndex` is then left untouched.
Selectable* UiModule::usableSelection(const EventSystem& es, int* nodeIndex) const {
    const GameObject* selected = es.selected();
    if (selected == nullptr) {
        return nullptr;
    }
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (nodes_[i].object.get() == selected && usable(nodes_[i])) {
            if (nodeIndex != nullptr) {
                *nodeIndex = static_cast<int>(i);
            }
            return nodes_[i].selectable;
        }
    }
    return nullptr;
}

void UiModule::moveSelection(EventSystem& es, Vec2 direction) {
    int current = -1;
    Selectable* selected = usableSelection(es, &current);
    // Without a usable selection the first move only selects the starting widget. If that one is
    // not usable either, nothing happens.
    if (selected == nullptr) {
        GameObject* first = es.firstSelected();
        for (const UiNode& n : nodes_) {
            if (first != nullptr && n.object.get() == first && usable(n)) {
                es.setSelected(first);
                break;
            }
        }
        return;
    }
    // The widget may use the direction itself, as a slider does with left and right; the selection
    // then stays.
    if (selected->onNavigate(direction)) {
        return;
    }
    // The nearest widget in the direction, sideways distance counting double, so that a
    // widget in line beats one a little nearer off to the side.
    const Vec2 from = nodes_[current].box.center();
    // Navigation counts up as positive, while y grows downwards on the screen.
    const Vec2 screenDir{direction.x, -direction.y};
    int best = -1;
    float bestCost = 0;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (static_cast<int>(i) == current || !usable(nodes_[i])) {
            continue;
        }
        const Vec2 d = nodes_[i].box.center() - from;
        // `along` is the distance in the direction and `aside` the distance across it. Going
        // right, a widget at offset (100, 0) costs 100 and one at (80, 30) costs 80 + 2 * 30 =
        // 140, so the first wins.
        const float along = d.x * screenDir.x + d.y * screenDir.y;
        const float aside = d.x * screenDir.y - d.y * screenDir.x;
        if (along <= 0) {
            continue;
        }
        const float cost = along + 2 * std::abs(aside);
        // On equal cost the widget earlier in drawing order stays the choice.
        if (best < 0 || cost < bestCost) {
            bestCost = cost;
            best = static_cast<int>(i);
        }
    }
    if (best >= 0) {
        es.setSelected(nodes_[best].object.get());
    }
}

void UiModule::navigate(const UiNavigation& navigation) {
    EventSystem* es = EventSystem::current(world_);
    if (es == nullptr) {
        return;
    }
    const Vec2 m = navigation.move;
    int direction = 0;
    if (std::max(std::abs(m.x), std::abs(m.y)) >= 0.5f) {
        // Reduces the move to one of four codes that index `vectors`: 1 left, 2 right, 3 up, 4
        // down. A diagonal such as (0.6, 0.6) counts as horizontal, and anything below 0.5 on both
        // axes as no direction.
        direction = std::abs(m.x) >= std::abs(m.y) ? (m.x < 0 ? 1 : 2) : (m.y > 0 ? 3 : 4);
    }
    static constexpr Vec2 vectors[] = {{0, 0}, {-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    if (direction == 0) {
        // Forgetting the direction makes the next push act at once, even in the same direction.
        es->heldDirection_ = 0;
    } else if (direction != es->heldDirection_) {
        es->heldDirection_ = direction;
        // A new direction moves immediately, then waits the longer way before repeating.
        es->repeatIn_ = EventSystem::repeatDelay;
        ensureLayout();
        moveSelection(*es, vectors[direction]);
    } else {
        // Unscaled time keeps the repeat running when the game's time is slowed or stopped.
        es->repeatIn_ -= world_.time().unscaledDeltaTime();
        if (es->repeatIn_ <= 0) {
            // Adding the interval carries an overshoot into the next wait, so the average rate
            // holds. A long frame still makes only one move.
            es->repeatIn_ += EventSystem::repeatInterval;
            ensureLayout();
            moveSelection(*es, vectors[direction]);
        }
    }
    if (navigation.submit) {
        ensureLayout();
        if (Selectable* selected = usableSelection(*es, nullptr)) {
            selected->onSubmit();
        }
    }
}

// ---- states and the frame ----

void UiModule::showStates() {
    const EventSystem* es = EventSystem::current(world_);
    const GameObject* selected = es != nullptr ? es->selected() : nullptr;
    for (const UiNode& n : nodes_) {
        Selectable* s = n.selectable;
        const GameObject* o = n.object.get();
        // Handlers may have destroyed objects since the layout was made.
        if (s == nullptr || o == nullptr) {
            continue;
        }
        SelectionState state = SelectionState::Normal;
        if (!n.interactable || !s->interactable()) {
            state = SelectionState::Disabled;
        } else if (isPressed(*o)) {
            state = SelectionState::Pressed;
        } else if (isHovered(*o)) {
            state = SelectionState::Highlighted;
        } else if (o == selected) {
            state = SelectionState::Selected;
        }
        s->applyState(state, n.graphic);
    }
}

void UiModule::userInterface() {
    std::vector<UiPointerEvent> events;
    UiNavigation navigation;
    if (bridge_) {
        bridge_->gather(events, navigation);
    }
    // The bridge's events must stay in front, because release matches them with its own reports by
    // index.
    events.insert(events.end(), queued_.begin(), queued_.end());
    queued_.clear();
    // The stronger move wins as a whole and the two are not added: (0.4, 0) from the bridge and
    // (-1, 0) set from code give (-1, 0).
    if (std::max(std::abs(navigation_.move.x), std::abs(navigation_.move.y)) >
        std::max(std::abs(navigation.move.x), std::abs(navigation.move.y))) {
        navigation.move = navigation_.move;
    }
    navigation.submit = navigation.submit || navigation_.submit;
    navigation_ = {};

    // A frame without input costs nothing; the layout is made when something needs it.
    laidOut_ = false;
    // Known pointers need a layout even without new events, since the objects under them may have
    // changed.
    if (!events.empty() || !pointers_.empty()) {
        ensureLayout();
    }
    for (auto& [id, state] : pointers_) {
        state.seenThisFrame = false;
    }
    for (UiPointerEvent& e : events) {
        dispatch(e);
    }
    // Pointers that did not move still see what appears or goes under them.
    std::vector<int> quiet;
    // Ids are gathered first and looked up again below, so no iterator is held across handler
    // calls.
    for (const auto& [id, state] : pointers_) {
        if (!state.seenThisFrame) {
            quiet.push_back(id);
        }
    }
    for (int id : quiet) {
        auto it = pointers_.find(id);
        if (it != pointers_.end()) {
            UiPointerEvent still{id, UiPointerPhase::Move, it->second.position,
                                 it->second.pressPosition, false};
            // Only enter and exit can result from this; a pointer at rest sends no drag.
            updateHover(it->second, handlerChain(hitTest(still.position)), still);
        }
    }
    // Comes after the pointers, so it starts from the selection their handlers left.
    navigate(navigation);
    if (laidOut_) {
        showStates();
    }
    // Moved only after dispatch, so the events carry the taken marks that the bridge reads.
    dispatched_ = std::move(events);
    if (bridge_) {
        bridge_->release(dispatched_);
    }
}

} // namespace bb
