/*
 * Links a component to its object's transform and world, and passes changes of its enabled flag
 * and its timed routines on to the World. The World runs the routines; the component keeps only
 * their ids, so that stopAllRoutines can end them together.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace bb {

Component::~Component() {
    HandleTable::release(handle_);
}

Transform& Component::transform() const {
    return gameObject().transform();
}
World& Component::world() const {
    return gameObject().world();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && created_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // Stored before the early return: a component not yet created, or on an inactive object, keeps
    // the new setting though the world is not told.
    enabled_ = enabled;
    if (!created_ || !object_->activeInHierarchy() || destroying_) {
        return;
    }
    if (enabled) {
        world().enableComponent(*this);
    } else {
        world().disableComponent(*this);
    }
}

Routines::Id Component::startRoutine(Routine routine) {
    auto id = world().routines().start(std::move(routine));
    // A routine may already have ended when start returns; its id is then handed back but not
    // kept.
    if (world().routines().running(id)) {
        // Forget routines that have ended, so the list stays short.
        std::erase_if(routines_, [this](Routines::Id r) { return !world().routines().running(r); });
        routines_.push_back(id);
    }
    return id;
}

void Component::stopAllRoutines() {
    for (Routines::Id id : routines_) {
        world().routines().stop(id);
    }
    routines_.clear();
}

} // namespace bb
