/*
 * Moves the snake and bites on contact. Trigger events count the hero's colliders inside; each
 * physics step moves the snake, then bites if there is contact and the wait since the last bite is
 * over. onCreate must run before onStart, which copies the speed drawn there. Once the snake is
 * dead, a step returns before the bite, so its body cannot hurt the hero.
 */
#include "game/enemies/Enemy_Snake.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/GameplayBalance.h"
#include "game/player/PlayerController.h"

namespace bb {

Enemy_Snake::Enemy_Snake() : givendamagetoplayer(GameplayBalance::Damage_BySnake) {}

void Enemy_Snake::describe(TypeBuilder<Enemy_Snake>& t) {
    t.field("deathsound", &Enemy_Snake::deathsound)
        .operation("PlayDeathSound", &Enemy_Snake::PlayDeathSound);
}

void Enemy_Snake::onCreate() {
    realspeed = world().random().range(moveSpeed, maxmoveSpeed);
    health = GameplayBalance::Health_Snake;
}

void Enemy_Snake::onStart() {
    lookUpBody(circle);
    audio = gameObject().getComponent<AudioSource>();
    player = world().findObjectOfType<PlayerController>();
    speed = realspeed;
    takeCurrentPoint();
    removeRigidBody();
}

void Enemy_Snake::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Player")) {
        ++playercontacts;
        isplayercolliding = true;
    }
}

void Enemy_Snake::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag("Player") && playercontacts > 0) {
        // After two entries the count is 2; one exit makes it 1 and the contact holds, the next
        // makes it 0 and ends it. The test above keeps an unmatched exit from taking the count
        // below 0.
        --playercontacts;
        isplayercolliding = playercontacts > 0;
    }
}

void Enemy_Snake::fixedUpdate() {
    if (isdead) {
        removeWhenDead();
        return;
    }
    Move();
    if (isplayercolliding && !wasbeaten) {
        DamagePlayer();
    }
}

void Enemy_Snake::DamagePlayer() {
    wasbeaten = true;
    if (PlayerController* hero = player.get()) {
        hero->Damage(static_cast<float>(givendamagetoplayer), &gameObject());
    }
    startRoutine(CanAttackAgain(0.6f));
}

Routine Enemy_Snake::CanAttackAgain(float waitTime) {
    co_await wait(waitTime);
    wasbeaten = false;
}

void Enemy_Snake::PauseCharacters() {
    speed = 0;
}

void Enemy_Snake::PlayCharacters() {
    speed = realspeed;
}

void Enemy_Snake::PlayDeathSound() {
    if (AudioSource* source = audio.get()) {
        // A source set to loop for the hiss would repeat the death sound, so looping is switched
        // off before the new clip plays.
        source->setLoop(false);
        source->stop();
        source->setClip(deathsound);
        source->play();
    }
}

void Enemy_Snake::Death() {
    PlayDeathSound();
    fallDead(circle);
}

} // namespace bb
