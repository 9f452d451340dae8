/*
 * Lights a fuse, keeps track of whether the hero is inside the trigger area, and settles the harm
 * at the moment Explode is called. The enter and exit handlers maintain the flag that Explode
 * reads, so touching the bomb does no damage by itself.
 */
#include "game/level/BombScript.h"

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "game/GameplayBalance.h"

namespace bb {

BombScript::BombScript() : PossibleDamage(GameplayBalance::Damage_ByBomb) {}

void BombScript::describe(TypeBuilder<BombScript>& t) {
    t.field("explosion", &BombScript::explosion)
        .field("lightOnTouch", &BombScript::lightOnTouch)
        .operation("Explode", &BombScript::Explode);
}

void BombScript::onStart() {
    player.findHero(*this);
    if (!lightOnTouch) {
        light();
    }
}

void BombScript::light() {
    if (auto* anim = gameObject().getComponent<Animator>()) {
        anim->setTrigger("Lit");
    }
}

void BombScript::onTriggerEnter(Collider& other) {
    if (!HeroHazard::isHero(other)) {
        return;
    }
    // This must be tested before the flag below is set, otherwise the hero's entry would never
    // light the fuse.
    if (lightOnTouch && !iscollidedwithplayer && !exploded) {
        light();
    }
    iscollidedwithplayer = true;
}

void BombScript::onTriggerExit(Collider& other) {
    if (HeroHazard::isHero(other)) {
        iscollidedwithplayer = false;
    }
}

void BombScript::Explode() {
    // A bomb goes off once, even if its animation passes the blast frame again.
    if (exploded) {
        return;
    }
    exploded = true;
    if (iscollidedwithplayer) {
        player.hurt(static_cast<float>(PossibleDamage), *this);
    }
    if (!explosion.empty()) {
        world().instantiate(explosion, transform().position());
    }
    world().destroy(gameObject(), 0.5f);
}

} // namespace bb
