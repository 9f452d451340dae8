/*
 * Passes application events to listeners, skipping those that repeat the current focus or
 * background state. Listeners sit in a registry that subscription tokens refer to without keeping
 * it alive. A listener is removed through its token or, if subscribed with an owner, after that
 * owner is gone. Posting updates the state, walks a copy of the entries, and on entering the
 * background flushes the prefs.
 */
#include "engine/platform/AppEvents.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"

#include <algorithm>

namespace bb {

struct AppEvents::Registry {
    struct Entry {
        std::uint64_t id;
        // Shared so that the copy walked by post keeps a listener alive even if it unsubscribes
        // during its own call.
        std::shared_ptr<Listener> listener;
        // Tells an entry whose owner has gone from one that never had an owner; the reference is
        // empty in both.
        bool owned = false;
        Ref<Component> owner;
    };
    std::vector<Entry> entries;
    // Starts at 1 because a token uses 0 for no subscription.
    std::uint64_t nextId = 1;

    void remove(std::uint64_t id) {
        std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
    }
    bool contains(std::uint64_t id) const {
        return std::any_of(entries.begin(), entries.end(),
                           [id](const Entry& e) { return e.id == id; });
    }
};

const char* appEventName(AppEvent event) {
    switch (event) {
    case AppEvent::FocusLost:
        return "focus lost";
    case AppEvent::FocusGained:
        return "focus gained";
    case AppEvent::EnteredBackground:
        return "entered background";
    case AppEvent::EnteredForeground:
        return "entered foreground";
    case AppEvent::GamepadRemoved:
        return "gamepad removed";
    }
    return "?";
}

AppEvents::Subscription::Subscription(Subscription&& o) noexcept
    : registry_(std::move(o.registry_)), id_(o.id_) {
    o.id_ = 0;
}

AppEvents::Subscription& AppEvents::Subscription::operator=(Subscription&& o) noexcept {
    if (this != &o) {
        // The old listener must go first, or it would stay registered with no token left to remove
        // it. The self check keeps this from ending the token's own subscription.
        reset();
        registry_ = std::move(o.registry_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

void AppEvents::Subscription::reset() {
    // The token may outlive the module (a component of another world, a test): then there is
    // nothing to remove.
    if (auto registry = registry_.lock()) {
        registry->remove(id_);
    }
    registry_.reset();
    id_ = 0;
}

bool AppEvents::Subscription::active() const {
    auto registry = registry_.lock();
    return registry && registry->contains(id_);
}

AppEvents::AppEvents(World* world) : registry_(std::make_shared<Registry>()), world_(world) {}

AppEvents::~AppEvents() = default;

AppEvents::Subscription AppEvents::subscribe(Listener listener) {
    const std::uint64_t id = registry_->nextId++;
    registry_->entries.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return Subscription(registry_, id);
}

void AppEvents::subscribe(Component& owner, Listener listener) {
    const std::uint64_t id = registry_->nextId++;
    registry_->entries.push_back(
        {id, std::make_shared<Listener>(std::move(listener)), true, Ref<Component>(&owner)});
}

// Entries of vanished owners linger until the next post, so they are left out of the count.
std::size_t AppEvents::listenerCount() const {
    return static_cast<std::size_t>(
        std::count_if(registry_->entries.begin(), registry_->entries.end(),
                      [](const auto& e) { return !e.owned || e.owner; }));
}

void AppEvents::post(AppEvent event) {
    switch (event) {
    case AppEvent::FocusLost:
    case AppEvent::FocusGained:
        // A second FocusLost finds focused_ already false, equal to the comparison's false, and
        // stops here.
        if (focused_ == (event == AppEvent::FocusGained)) {
            return;
        }
        focused_ = event == AppEvent::FocusGained;
        break;
    case AppEvent::EnteredBackground:
    case AppEvent::EnteredForeground:
        if (background_ == (event == AppEvent::EnteredBackground)) {
            return;
        }
        background_ = event == AppEvent::EnteredBackground;
        break;
    case AppEvent::GamepadRemoved:
        break;
    }
    // Owners that are gone drop out first; listeners may subscribe or unsubscribe while we
    // walk, so walk a copy and skip whatever was removed meanwhile.
    std::erase_if(registry_->entries, [](const auto& e) { return e.owned && !e.owner; });
    // Whoever subscribes during the walk is not in the copy and first hears the next event.
    const auto snapshot = registry_->entries;
    for (const auto& entry : snapshot) {
        if (!registry_->contains(entry.id)) {
            continue;
        }
        if (entry.owned) {
            // Checked again for each entry, since an earlier listener may have destroyed or
            // disabled this owner. A disabled owner misses the event but stays subscribed.
            Component* owner = entry.owner.get();
            if (owner == nullptr || !owner->isActiveAndEnabled()) {
                continue;
            }
        }
        (*entry.listener)(event);
    }
    // Comes after the listeners so that prefs they write on this event are flushed too.
    if (event == AppEvent::EnteredBackground && world_ != nullptr) {
        if (auto* prefs = world_->module<Prefs>()) {
            prefs->flush();
        }
    }
}

} // namespace bb
