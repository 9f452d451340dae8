/*
 * Runs the hero's cycle of damage, death and revival, and handles the score, the revive point and
 * scene changes. A hit lowers the health of the character in play and leads either to the hurt
 * reaction or to Death, which starts a timed routine that ends in LoadPlayerPosition. The isdead
 * flag brackets that wait: Death sets it, RestoreHealthToBothCharacters clears it, and Damage
 * ignores hits in between.
 */
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/player/PlayerController.h"
#include "game/player/TimeControlClass.h"
#include "game/progress/SaveSystem.h"

#include <algorithm>

namespace bb {

namespace {
// Scene numbers share one range with level numbers: level n is requested as scene n, with the menu
// below the levels and the end scene above them.
constexpr int menuScene = 0;
constexpr int lastLevel = 10;
constexpr int endScene = 12;
} // namespace

// Returns a reference, so Damage and AddHealth write straight into the field of the character in
// play and leave the other one's health alone.
float& PlayerController::activeHealth() {
    return swordsmanActive() ? SwordmanHealth : ArchermanHealth;
}

void PlayerController::Damage(float damage, GameObject* sender) {
    if (isdead) {
        return;
    }
    float& health = activeHealth();
    health -= damage;
    // Exactly zero is death: 10 health minus 10 damage goes to the else branch.
    if (health > 0) {
        DamageAnimation();
        ModifyHealthSlider();
    } else {
        ModifyHealthSlider();
        Death(sender);
    }
}

void PlayerController::DamageAnimation() {
    if (anim) {
        anim->setTrigger("Damage");
    }
    playClips(DamageMoans);
    if (rigid) {
        // Pushes the hero up and backwards: a positive x scale means facing right, so the push
        // goes left.
        rigid->addForce({transform().localScale().x > 0 ? -100.0f : 100.0f, 170});
    }
    if (anim) {
        anim->setTrigger("Jump");
    }
}

void PlayerController::Death(GameObject* deathmaker) {
    // Set before the routine starts, so hits during the wait return early in Damage and cannot
    // start a second revival.
    isdead = true;
    if (rigid) {
        // Stays off until RestoreHealthToBothCharacters sets it back to 3.
        rigid->setGravityScale(0);
    }
    // A death zone kills silently: no dying animation, no moan.
    if (deathmaker == nullptr || !deathmaker->compareTag("DeathZone")) {
        // A null deathmaker also comes here, so a death without a known sender still plays the
        // animation.
        if (anim) {
            anim->setBool("IsDead", true);
        }
        playClips(DamageMoans);
    }
    startRoutine(ReviveLater());
}

Routine PlayerController::ReviveLater() {
    co_await wait(0.8f);
    LoadPlayerPosition();
}

void PlayerController::RestoreHealthToBothCharacters() {
    if (rigid) {
        rigid->setGravityScale(3);
    }
    // Both characters are refilled, whichever of them died.
    SwordmanHealth = maxHealth;
    ArchermanHealth = maxHealth;
    ModifyHealthSlider();
    isdead = false;
    if (anim) {
        anim->setTrigger("Revive");
        anim->setBool("IsDead", false);
    }
}

void PlayerController::LoadPlayerPosition() {
    RestoreHealthToBothCharacters();
    Prefs* prefs = world().module<Prefs>();
    auto read = [prefs](std::string_view key) {
        return prefs != nullptr ? prefs->getFloat(key, 0) : 0.0f;
    };
    transform().setPosition(
        {read(SaveKeys::PlayerPosX), read(SaveKeys::PlayerPosY) + 3, read(SaveKeys::PlayerPosZ)});
    transform().setLocalScale(
        {read(SaveKeys::PlayerScaleX), read(SaveKeys::PlayerScaleY), read(SaveKeys::PlayerScaleZ)});
    // Turns the hero to face right whatever the loaded scale said.
    Move(-1);
    Move(1);
    Move(0);
    // Drops a direction that an on-screen walking control wrote before the revival.
    horizontal_axis = 0;
    Move(0);
    if (transitionSpawnPoint) {
        world().instantiate(transitionEffect, transitionSpawnPoint->transform().position());
    }
}

void PlayerController::SavePlayerPosition() {
    Prefs* prefs = world().module<Prefs>();
    if (prefs == nullptr) {
        return;
    }
    const Vec3 p = transform().position();
    const Vec3 s = transform().localScale();
    prefs->setFloat(SaveKeys::PlayerPosX, p.x);
    prefs->setFloat(SaveKeys::PlayerPosY, p.y + 3);
    prefs->setFloat(SaveKeys::PlayerPosZ, p.z);
    prefs->setFloat(SaveKeys::PlayerScaleX, s.x);
    prefs->setFloat(SaveKeys::PlayerScaleY, s.y);
    prefs->setFloat(SaveKeys::PlayerScaleZ, s.z);
    prefs->flush();
}

// Healing stops at maxHealth: with a maximum of 100, 90 plus 25 gives 100.
void PlayerController::AddHealth(float newhealth) {
    float& health = activeHealth();
    health = std::min(maxHealth, health + newhealth);
    ModifyHealthSlider();
}

void PlayerController::AddPoints(int pointsToAdd) {
    score += pointsToAdd;
    scoretext = std::to_string(score);
    SetScoreText();
}

void PlayerController::ModifyHealthSlider() {
    if (HealthSlider) {
        // The slider takes a fraction of the character in play: 25 of 100 gives 0.25.
        HealthSlider->setValue(activeHealth() / maxHealth);
    }
}

void PlayerController::SetScoreText() {
    if (Scoretextobject) {
        if (auto* text = Scoretextobject->getComponent<Text>()) {
            text->setText(scoretext);
        }
    }
}

void PlayerController::RestartLevel() {
    // Undoes what OpenPauseMenu did, the zero time scale and the paused enemies, before the scene
    // is requested.
    world().time().setTimeScale(1);
    TimeControlClass::Resume(world());
    LevelLoad(currentlevelnumber);
}

void PlayerController::OpenNextLevel() {
    world().time().setTimeScale(1);
    TimeControlClass::Resume(world());
    // Level 10 needs its own way out: 10 + 1 would request scene 11, which LevelManager uses for
    // the story.
    if (currentlevelnumber == lastLevel) {
        OpenEndCutScene();
    } else {
        LevelLoad(currentlevelnumber + 1);
    }
}

void PlayerController::OpenEndCutScene() {
    world().requestScene(endScene);
}

void PlayerController::OpenMenuLevel() {
    world().time().setTimeScale(1);
    LevelLoad(menuScene);
}

void PlayerController::LevelLoad(int levelindex) {
    world().instantiate(TemplateRef{"Loading_UI"}, {});
    world().requestScene(levelindex);
}

} // namespace bb
