/*
 * Carries out the hero's sword strikes, shots and changes of form, with their sounds. Attack only
 * triggers the animation; the hit itself is MakeDamageWithSword, a separate operation that can be
 * called by name. Attack, hit and change each have a flag that blocks repeats until a routine
 * clears it.
 */
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/GameplayBalance.h"
#include "game/audio/SoundControl.h"
#include "game/enemies/Enemy_Class.h"
#include "game/player/PlayerController.h"

namespace bb {

namespace {
// Layer 3 gives the bits 1 << 3 = 8. An unknown name leaves the mask at its default.
LayerMask layerNamed(World& world, const char* name) {
    LayerMask mask;
    const int layer = world.data().layers().index(name);
    if (layer >= 0) {
        mask.bits = 1u << layer;
    }
    return mask;
}

// The chest is a level object; the strike opens whatever on its layer is one.
void openChest(GameObject& object) {
    for (const auto& c : object.components()) {
        // Type and operation are found by their registered names, so renaming either one breaks
        // chest opening without a compile error.
        if (c->type() != nullptr && c->type()->name == "Chest_Behaviour") {
            if (const auto* open = c->type()->operation("PlayOpenAnim")) {
                (*open)(*c);
            }
            return;
        }
    }
}
} // namespace

void PlayerController::playClips(const std::vector<Asset<AudioClip>>& clips) {
    if (SoundControl::instance) {
        SoundControl::instance->RandomizeSFX(clips);
    }
}

void PlayerController::Attack() {
    if (IsAttackedWithSword) {
        return;
    }
    // Set before the routine starts, so calls in the next 0.65 seconds return at once, even with
    // the attack button held.
    IsAttackedWithSword = true;
    startRoutine(CanAttackAgain());
    if (anim) {
        anim->setTrigger("Attack");
    }
}

Routine PlayerController::CanAttackAgain() {
    co_await wait(0.65f);
    IsAttackedWithSword = false;
}

void PlayerController::MakeDamageWithSword() {
    // Calls within 0.2 seconds of a counted hit do nothing, so one swing cannot hurt twice in
    // quick succession.
    if (IsMakingDamageAgain) {
        return;
    }
    IsMakingDamageAgain = true;
    startRoutine(CanDamageAgain());
    const int damage = GameplayBalance::Damage_ByPlayerSword;
    // Played before the end points are checked: a swing without them is still heard.
    MakeSoundSword();
    if (!AttackStart || !AttackEnd) {
        return;
    }
    const Vec2 from = AttackStart->transform().position().xy();
    const Vec2 to = AttackEnd->transform().position().xy();
    // The same line is cast once per layer, so one strike can both hurt an enemy and open a chest,
    // and neither hides the other.
    if (RaycastHit hit = Physics::linecast(world(), from, to, layerNamed(world(), "Enemies"))) {
        if (auto* enemy = hit.collider->gameObject().getComponent<Enemy_Class>()) {
            enemy->Damage(static_cast<float>(damage));
        }
    }
    if (RaycastHit hit = Physics::linecast(world(), from, to, layerNamed(world(), "Pickups"))) {
        openChest(hit.collider->gameObject());
    }
}

Routine PlayerController::CanDamageAgain() {
    co_await wait(0.2f);
    IsMakingDamageAgain = false;
}

void PlayerController::MakeSoundSword() {
    playClips(SwordSwaps);
}

// No lock here: whoever calls it sets the pace of the shots.
void PlayerController::FireRocket() {
    if (gunTip) {
        world().instantiate(bullet, gunTip->transform().position());
    }
    playClips(ArrowThrows);
}

void PlayerController::ChangeCharacter() {
    if (isintransition) {
        return;
    }
    // The form cannot change while the damage state plays on animator layer 1, as the swap would
    // replace the controller in the middle of it.
    if (anim && anim->currentStateName(1) == "Swordsman_Damage") {
        return;
    }
    isintransition = true;
    startRoutine(CanChangeAgain());
    if (transitionSpawnPoint) {
        world().instantiate(transitionEffect, transitionSpawnPoint->transform().position());
    }
    playClips({transitionsound});
    if (anim) {
        // This assignment is the change of form, since swordsmanActive compares the animator's
        // controller. The button picture must be updated after it, or it would show the old
        // weapon.
        anim->setController(swordsmanActive() ? archermanAnimator : swordsmanAnimator);
    }
    ChangeTheButtonOfAttack();
    ModifyHealthSlider();
}

Routine PlayerController::CanChangeAgain() {
    co_await wait(0.7f);
    isintransition = false;
}

void PlayerController::ChangeTheButtonOfAttack() {
    GameObject* picture = world().find("Attack_Image");
    if (picture == nullptr) {
        return;
    }
    if (auto* image = picture->getComponent<Image>()) {
        image->setSprite(swordsmanActive() ? SwordIcon : BowIcon);
    }
}

void PlayerController::MakeSoundStep() {
    if (audiosource) {
        // A new random pitch for each step keeps a repeated clip from sounding the same.
        audiosource->setPitch(world().random().range(0.45f, 1.65f));
        audiosource->play();
    }
}

} // namespace bb
