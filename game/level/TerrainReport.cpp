/*
 * Registers a trace section that writes a "terrain" object into the line it is given. The section
 * looks everything up anew at each call and keeps no pointers between lines, so spawned and
 * destroyed objects need no bookkeeping. The helper template builds one list per component type,
 * and the small lambdas add the state that belongs to that type.
 */
#include "game/level/TerrainReport.h"

#include "engine/core/World.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Runner.h"
#include "game/GameReport.h"
#include "game/level/FallenRock.h"
#include "game/level/FallingPlatformScript.h"
#include "game/level/LeverScript.h"
#include "game/level/MovingPlatform.h"
#include "game/level/TutorialPanel.h"
#include "game/player/PlayerController.h"

namespace bb {

namespace {

// Lists inactive objects too, marked by "active", so that one switched off doesn't vanish from the
// trace. The callback runs last and may add keys to the entry or leave it with the three common
// ones.
template <class T, class F> Json each(World& world, F&& fields) {
    Json list = Json::array();
    for (T* c : world.findObjectsOfTypeIncludingInactive<T>()) {
        Json entry{{"name", c->gameObject().name()},
                   {"active", c->gameObject().activeInHierarchy()},
                   {"position", drawnAt(c->gameObject(), world)}};
        fields(*c, entry);
        list.push_back(std::move(entry));
    }
    return list;
}

} // namespace

void addTerrainReport(Runner& runner) {
    runner.addTraceSection([](World& world, Json& line) {
        Json terrain;
        // Without a hero in the world the "hero" key is left out.
        if (auto* hero = world.findObjectOfType<PlayerController>()) {
            terrain["hero"] = {{"position", drawnAt(hero->gameObject(), world)},
                               {"isGrounded", hero->grounded()},
                               {"isdead", hero->death_state()}};
        }
        terrain["platforms"] = each<MovingPlatform>(world, [](MovingPlatform&, Json&) {});
        terrain["falling"] = each<FallingPlatformScript>(
            world, [](FallingPlatformScript& f, Json& e) { e["isfalling"] = f.isfalling; });
        terrain["rocks"] = each<FallenRock>(world, [](FallenRock& r, Json& e) {
            const auto* body = r.gameObject().getComponent<RigidBody>();
            // A rock without a body reads 0, the same as one whose body has a gravity scale of 0.
            e["gravityScale"] = body != nullptr ? body->gravityScale() : 0.0f;
        });
        terrain["levers"] =
            each<LeverScript>(world, [](LeverScript& l, Json& e) { e["isplayed"] = l.isplayed(); });
        terrain["tutorials"] = each<TutorialPanel>(world, [](TutorialPanel&, Json&) {});
        int fragments = 0;
        int withColliders = 0;
        for (GameObject* f : world.findWithTag("Destroyable")) {
            ++fragments;
            withColliders += f->getComponent<PolygonCollider>() != nullptr ? 1 : 0;
        }
        terrain["fragments"] = {{"count", fragments}, {"withColliders", withColliders}};
        line["terrain"] = std::move(terrain);
    });
}

} // namespace bb
