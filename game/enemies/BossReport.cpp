/*
 * Registers a callback that describes the boss fight for one trace line. Each call looks up the
 * boss, the hero and the level finish afresh in the world it is handed and captures nothing, so no
 * pointer is kept between calls. Without a boss the line is left as it was.
 */
#include "game/enemies/BossReport.h"

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/platform/Runner.h"
#include "engine/ui/Slider.h"
#include "game/GameReport.h"
#include "game/enemies/Enemy_Div.h"
#include "game/level/FinishLevelScript.h"
#include "game/player/PlayerController.h"

namespace bb {

namespace {
// The hero keeps a separate health for each form; the active form decides which one counts.
float heroHealth(const PlayerController& hero) {
    return hero.swordsmanActive() ? hero.SwordmanHealth : hero.ArchermanHealth;
}
} // namespace

void addBossReport(Runner& runner) {
    runner.addTraceSection([](World& world, Json& line) {
        auto* boss = world.findObjectOfType<Enemy_Div>();
        if (boss == nullptr) {
            return;
        }
        auto* anim = boss->gameObject().getComponent<Animator>();
        const Slider* bar = boss->HealthSlider.get();
        auto* hero = world.findObjectOfType<PlayerController>();
        auto* finish = world.findObjectOfType<FinishLevelScript>();
        // A missing part keeps its key: no health bar or no hero gives null, no animator an empty
        // state, and no level finish false.
        line["boss"] = {{"position", drawnAt(boss->gameObject(), world)},
                        {"scaleX", boss->transform().localScale().x},
                        {"health", boss->health},
                        {"isdead", boss->death_state()},
                        {"HealthSlider", bar != nullptr ? Json(bar->value()) : Json(nullptr)},
                        {"islegattackactivated", boss->islegattackactivated},
                        {"isbatonattackactivated", boss->isbatonattackactivated},
                        {"state", anim != nullptr ? anim->currentStateName(0) : std::string()},
                        {"heroHealth", hero != nullptr ? Json(heroHealth(*hero)) : Json(nullptr)},
                        {"finished", finish != nullptr && finish->finished()}};
    });
}

} // namespace bb
