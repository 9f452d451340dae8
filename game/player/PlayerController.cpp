/*
 * Sets up the hero and moves it. onCreate spawns the HUD and the pause panel, and onStart then
 * finds their buttons by name and wires them. Each fixedUpdate tests the ground first, because
 * Move and Jump depend on the result, and then takes the on-screen axis, the keys and the input
 * axis in turn. Walking from any of these ends in Move, which sets the speed on the ground and
 * adds force in the air.
 */
#include "game/player/PlayerController.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/GameplayBalance.h"

#include <cmath>

namespace bb {

int PlayerController::score = 0;

// The balance values are starting values; the three fields are also registered in describe under
// their own names.
PlayerController::PlayerController()
    : SwordmanHealth(GameplayBalance::Health_Swordman),
      ArchermanHealth(GameplayBalance::Health_Archerman),
      maxHealth(GameplayBalance::Health_Maximum) {}

Animator* PlayerController::playeranim() const {
    return anim.get();
}

// The form is not stored anywhere else: it is read from the animator's controller. Before onStart
// has found the animator the answer is false, the same as for the archer.
bool PlayerController::swordsmanActive() const {
    return anim && swordsmanAnimator && anim->controller() == swordsmanAnimator;
}

Button* PlayerController::findButton(const char* name) const {
    GameObject* object = world().find(name);
    return object != nullptr ? object->getComponent<Button>() : nullptr;
}

// The handler keeps a Ref and tests it on each click, where a bare `this` could dangle if the
// button outlived the hero. A name without a button is passed over.
void PlayerController::wireButton(const char* name, void (PlayerController::*operation)()) {
    if (Button* button = findButton(name)) {
        Ref<PlayerController> self(this);
        button->onClick.add([self, operation] {
            if (self) {
                (self.get()->*operation)();
            }
        });
    }
}

void PlayerController::onCreate() {
    HUD = world().instantiate(TemplateRef{"HUD"}, {});
    Button_PauseGame = findButton("Button_PauseTheGame");
    if (Button_PauseGame) {
        wireButton("Button_PauseTheGame", &PlayerController::OpenPauseMenu);
    }
    if (HUD) {
        HUD->setActive(true);
    }
    // Stays active until on start has found its buttons: searches see active objects only.
    pausemenu = world().instantiate(TemplateRef{"PausePanel"}, {});
    if (pausemenu) {
        pausemenu->setActive(true);
    }
    watchApplication();
}

void PlayerController::onStart() {
    // Undoes any time scale left over from before, so the level starts running.
    world().time().setTimeScale(1);
    Button_Resume = findButton("Button_Resume");
    Button_Restart = findButton("Button_Restart");
    Button_Exit = findButton("Button_Exit");
    wireButton("Button_Resume", &PlayerController::ResumeGame);
    wireButton("Button_Restart", &PlayerController::RestartLevel);
    wireButton("Button_Exit", &PlayerController::OpenMenuLevel);
    if (pausemenu) {
        pausemenu->setActive(false);
    }
    wireButton("ChangeButton", &PlayerController::ChangeCharacter);
    wireButton("AttackButton", &PlayerController::Attack);
    wireButton("JumpButton", &PlayerController::Jump);
    if (GameObject* fps = world().find("FPSCounter")) {
        world().destroy(*fps);
    }
    currentlevelnumber = world().activeSceneIndex();
    anim = gameObject().getComponent<Animator>();
    rigid = gameObject().getComponent<RigidBody>();
    audiosource = gameObject().getComponent<AudioSource>();
    if (GameObject* slider = world().find("HealthSlider")) {
        HealthSlider = slider->getComponent<Slider>();
    }
    Scoretextobject = world().find("GameScore");
    ModifyHealthSlider();
    horizontal_axis = 0;
    Move(0);
    // The score is static and outlives the hero, so it has to be cleared here for each level.
    score = 0;
    scoretext = "0";
    SetScoreText();
    SavePlayerPosition();
}

void PlayerController::fixedUpdate() {
    groundTest();
    // At 0 Move is not called, so letting go of a control leaves the remaining speed to the
    // physics instead of setting it to 0.
    if (horizontal_axis > 0.01f || horizontal_axis < -0.01f) {
        Move(horizontal_axis);
    }
    if (anim) {
        // Written at 0 too, which takes the walking value back when nothing is held. The Move
        // calls further down may raise it again in the same step.
        anim->setFloat(horizontalParameter, std::abs(horizontal_axis));
    }
    const Input* input = world().module<Input>();
    if (input == nullptr) {
        return;
    }
    keyboardAndGamepad(*input);
    const float axis = input->axis("Horizontal");
    // Past the dead zone the axis counts as full: 0.5 walks as fast as 1, and 0.1 does nothing.
    if (axis > 0.2f) {
        Move(1);
    } else if (axis < -0.2f) {
        Move(-1);
    }
}

void PlayerController::groundTest() {
    // Without a groundCheck object the circle lies around the hero's own position.
    const Vec2 centre =
        groundCheck ? groundCheck->transform().position().xy() : transform().position().xy();
    isGrounded = Physics::overlapCircle(world(), centre, groundRadius, whatIsGround) != nullptr;
    if (anim) {
        anim->setBool(groundedParameter, isGrounded);
    }
}

const PlayerController::Keys& PlayerController::keys(const Input& input) {
    // Names are looked up again only when a different input module is passed. The values below
    // must follow the member order of Keys: right, left, jump, attack, change, pause.
    if (keys_.input != &input) {
        keys_ = {&input,         input.key("d"), input.key("a"),     input.key("space"),
                 input.key("f"), input.key("e"), input.key("escape")};
    }
    return keys_;
}

void PlayerController::keyboardAndGamepad(const Input& input) {
    const Keys& key = keys(input);
    // Right wins when both keys are held.
    if (input.keyHeld(key.right)) {
        Move(1);
    } else if (input.keyHeld(key.left)) {
        Move(-1);
    }
    // Holding is enough to jump again on landing; the lock in Jump spaces out the pushes.
    if ((input.keyHeld(key.jump) || input.buttonHeld(NamedButton::AButton)) && isGrounded) {
        Jump();
    }
    // A held gamepad button calls Attack on every step, and the lock there turns that into one
    // strike per 0.65 seconds. ChangeCharacter below relies on its own lock of 0.7 seconds in the
    // same way.
    if (input.keyDown(key.attack) || input.buttonHeld(NamedButton::BButton)) {
        Attack();
    }
    if (input.keyDown(key.change) || input.buttonHeld(NamedButton::XButton)) {
        ChangeCharacter();
    }
}

void PlayerController::Move(float horizontal) {
    if (isdead || !rigid) {
        return;
    }
    // No steering or turning during the sword attack; the speed the hero already has is left
    // alone.
    if (anim && anim->currentStateName(0) == "Swordsman_Attack") {
        return;
    }
    if (isGrounded) {
        if (anim) {
            anim->setFloat(horizontalParameter, std::abs(horizontal));
        }
        // Replaces the whole velocity, so the hero starts and turns at once without building up
        // speed.
        rigid->setVelocity({Speed * horizontal, 0});
    } else {
        const float sx = transform().localScale().x;
        float fx;
        // With Speed 4 and a jump power of 6, an input of +1 gives 4 * 0.5 * 6 = 12 whichever way
        // the hero faces. Facing matters only for partial input: 0.5 gives the full 12 when facing
        // right, but 6 when facing left.
        if (horizontal > 0.1f && sx > 0) {
            fx = Speed * 0.5f * powerOfJumpMovement;
        } else if (horizontal < -0.1f && horizontal > -1.1f && sx < 0) {
            fx = Speed * -0.5f * powerOfJumpMovement;
        } else {
            fx = powerOfJumpMovement * (Speed * horizontal * 0.5f);
        }
        rigid->addForce({fx, 10});
    }
    // `flipped` means facing left. An input of 0 meets neither test, so a standing hero keeps its
    // direction.
    if ((horizontal > 0 && flipped) || (horizontal < 0 && !flipped)) {
        Flip(horizontal);
    }
}

// Call it only when the direction really changes, as Move does: the flag is toggled but the scale
// is set from `horizontal`, so an extra call would put the two out of step.
void PlayerController::Flip(float horizontal) {
    flipped = !flipped;
    Vec3 facing = transform().localScale();
    facing.x = horizontal > 0 ? baseScaleX : -baseScaleX;
    transform().setLocalScale(facing);
}

void PlayerController::Jump() {
    // The ground circle may still touch the floor just after take-off, so isGrounded alone would
    // let a held key push again; the 0.2 second lock prevents that.
    if (!isGrounded || iscanjumpagain || !rigid) {
        return;
    }
    iscanjumpagain = true;
    rigid->addForce({0, jumpPower});
    startRoutine(CanJumpAgain());
}

Routine PlayerController::CanJumpAgain() {
    co_await wait(0.2f);
    iscanjumpagain = false;
}

// Only stores the direction; fixedUpdate applies it on each step until another value is set.
void PlayerController::SetHorizontalAxis(float getaxis) {
    if (!isdead) {
        horizontal_axis = getaxis;
    }
}

// These strings are the names by which fields and operations are found from outside, as openChest
// does with a chest's operation. Renaming a member is harmless as long as its string stays.
void PlayerController::describe(TypeBuilder<PlayerController>& t) {
    t.field("Speed", &PlayerController::Speed)
        .field("groundCheck", &PlayerController::groundCheck)
        .field("whatIsGround", &PlayerController::whatIsGround)
        .field("SwordmanHealth", &PlayerController::SwordmanHealth)
        .field("ArchermanHealth", &PlayerController::ArchermanHealth)
        .field("maxHealth", &PlayerController::maxHealth)
        .field("gunTip", &PlayerController::gunTip)
        .field("bullet", &PlayerController::bullet)
        .field("AttackStart", &PlayerController::AttackStart)
        .field("AttackEnd", &PlayerController::AttackEnd)
        .field("SwordSwaps", &PlayerController::SwordSwaps)
        .field("ArrowThrows", &PlayerController::ArrowThrows)
        .field("DamageMoans", &PlayerController::DamageMoans)
        .field("swordsmanAnimator", &PlayerController::swordsmanAnimator)
        .field("archermanAnimator", &PlayerController::archermanAnimator)
        .field("transitionEffect", &PlayerController::transitionEffect)
        .field("transitionSpawnPoint", &PlayerController::transitionSpawnPoint)
        .field("transitionsound", &PlayerController::transitionsound)
        .field("SwordIcon", &PlayerController::SwordIcon)
        .field("BowIcon", &PlayerController::BowIcon)
        .operation("Jump", &PlayerController::Jump)
        .operation("Attack", &PlayerController::Attack)
        .operation("ChangeCharacter", &PlayerController::ChangeCharacter)
        .operation("MakeDamageWithSword", &PlayerController::MakeDamageWithSword)
        .operation("MakeSoundSword", &PlayerController::MakeSoundSword)
        .operation("MakeSoundStep", &PlayerController::MakeSoundStep)
        .operation("FireRocket", &PlayerController::FireRocket)
        .operation("SavePlayerPosition", &PlayerController::SavePlayerPosition)
        .operation("RestartLevel", &PlayerController::RestartLevel)
        .operation("OpenNextLevel", &PlayerController::OpenNextLevel)
        .operation("OpenMenuLevel", &PlayerController::OpenMenuLevel)
        .operation("OpenPauseMenu", &PlayerController::OpenPauseMenu)
        .operation("ResumeGame", &PlayerController::ResumeGame)
        .operation("RestoreHealthToBothCharacters",
                   &PlayerController::RestoreHealthToBothCharacters)
        .operation("DamageAnimation", &PlayerController::DamageAnimation);
}

} // namespace bb
