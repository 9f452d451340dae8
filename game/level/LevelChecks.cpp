/*
 * Tests one setup rule per function and appends a problem to the caller's list when the rule is
 * broken. Entries already there stay, so several checks can fill the same list.
 */
#include "game/level/LevelChecks.h"

#include "engine/physics/Collider.h"

#include <string>

namespace bb::levelcheck {

// One trigger among several colliders is enough; an object with no collider at all is reported
// too.
void needTriggerArea(const GameObject& object, std::vector<FieldProblem>& problems) {
    for (const Collider* c : object.getComponents<Collider>()) {
        if (c->isTrigger()) {
            return;
        }
    }
    problems.push_back(
        {"BoxCollider.isTrigger", "the object needs a trigger area (a collider with isTrigger)"});
}

void needSounds(const std::vector<Asset<AudioClip>>& clips, const char* field,
                std::vector<FieldProblem>& problems) {
    if (clips.empty()) {
        problems.push_back({field, "needs at least one sound (" + std::string(field) + "[0])"});
    }
}

void needTemplate(const TemplateRef& templ, const char* field, const char* what,
                  std::vector<FieldProblem>& problems) {
    if (templ.empty()) {
        problems.push_back({field, std::string("is not set: name the template of ") + what});
    }
}

} // namespace bb::levelcheck
