#include "game/GameReport.h"

#include "engine/physics/RigidBody.h"
#include "engine/platform/Runner.h"
#include "engine/render/Camera.h"
#include "game/player/PlayerController.h"

namespace bb {

namespace {

Json vec3(Vec3 v) {
    return Json::array({v.x, v.y, v.z});
}

Json heroReport(PlayerController& hero) {
    const Transform& t = hero.transform();
    Vec2 velocity{};
    if (auto* body = hero.gameObject().getComponent<RigidBody>()) {
        velocity = body->velocity();
    }
    return {{"position", vec3(t.position())},
            {"scale", vec3(t.localScale)},
            {"velocity", Json::array({velocity.x, velocity.y})},
            {"isGrounded", hero.grounded()},
            {"SwordmanHealth", hero.SwordmanHealth},
            {"ArchermanHealth", hero.ArchermanHealth},
            {"score", PlayerController::score},
            {"isdead", hero.death_state()},
            {"form", hero.swordsmanActive() ? "swordsman" : "archer"}};
}

} // namespace

void addGameReport(Runner& runner) {
    runner.addReportSection([](World& world, Json& report) {
        auto* hero = world.findObjectOfType<PlayerController>();
        report["hero"] = hero != nullptr ? heroReport(*hero) : Json(nullptr);
        Camera* camera = Camera::main(world);
        report["camera"] = camera != nullptr
                               ? Json{{"position", vec3(camera->transform().position())}}
                               : Json(nullptr);
        GameObject* pause = world.find("PausePanel");
        report["paused"] = world.time().timeScale() == 0 && pause != nullptr;
        report["time_scale"] = world.time().timeScale();
        const auto request = world.lastSceneRequest();
        report["scene_load_requested"] = request ? Json(*request) : Json(nullptr);
    });
}

} // namespace bb
