#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

#include <cstdint>
#include <vector>

namespace bb {

class Animator;
class AnimatorController;
class AudioClip;
class AudioSource;
class Button;
class RigidBody;
class Slider;
class Sprite;

/// The hero: both forms (swordsman and archer) are this one object; switching swaps the
/// animator controller, and each form keeps its own health. The work is split by concern:
/// set-up and movement here and in PlayerController.cpp, combat in PlayerCombat.cpp, health,
/// death and level exits in PlayerHealth.cpp, the pause panel in PlayerPause.cpp.
class PlayerController : public Component {
  public:
    PlayerController();

    // Set in the scene.
    float Speed = 0;
    Ref<GameObject> groundCheck;
    LayerMask whatIsGround;
    Ref<GameObject> gunTip;
    TemplateRef bullet;
    Ref<GameObject> AttackStart;
    Ref<GameObject> AttackEnd;
    std::vector<Asset<AudioClip>> SwordSwaps;
    std::vector<Asset<AudioClip>> ArrowThrows;
    std::vector<Asset<AudioClip>> DamageMoans;
    Asset<AnimatorController> swordsmanAnimator;
    Asset<AnimatorController> archermanAnimator;
    TemplateRef transitionEffect;
    Ref<GameObject> transitionSpawnPoint;
    Asset<AudioClip> transitionsound;
    Asset<Sprite> SwordIcon;
    Asset<Sprite> BowIcon;

    float SwordmanHealth;
    float ArchermanHealth;
    float maxHealth;
    /// Points collected in the running level; one value for the whole program.
    static int score;
    /// Walking direction asked for by the on-screen controls: -1, 0 or +1.
    float horizontal_axis = 0;

    /// The hero faces right at this x scale and left at its negation.
    static constexpr float baseScaleX = 0.950873613357544f;

    Animator* playeranim() const;
    bool death_state() const { return isdead; }
    bool grounded() const { return isGrounded; }
    bool swordsmanActive() const;

    // Movement.
    void Jump();
    void SetHorizontalAxis(float getaxis);
    // Combat and switching.
    void Attack();
    void ChangeCharacter();
    void MakeDamageWithSword();
    void MakeSoundSword();
    void MakeSoundStep();
    void FireRocket();
    // Health, points and exits.
    void Damage(float damage, GameObject* sender);
    void DamageAnimation();
    void AddHealth(float newhealth);
    void AddPoints(int pointsToAdd);
    void SavePlayerPosition();
    void RestoreHealthToBothCharacters();
    void RestartLevel();
    void OpenNextLevel();
    void OpenMenuLevel();
    // Pause.
    void OpenPauseMenu();
    void ResumeGame();

    void onCreate() override;
    void onStart() override;
    void fixedUpdate() override;
    void update() override;

    static void describe(TypeBuilder<PlayerController>& t);

  private:
    void Move(float horizontal);
    void Flip(float horizontal);
    void groundTest();
    void keyboardAndGamepad(const Input& input);
    void PauseMenuController();
    /// The mission-completed panel has the screen: no pause over it.
    bool finishShown() const;
    void ChangeTheButtonOfAttack();
    void Death(GameObject* deathmaker);
    void LoadPlayerPosition();
    void OpenEndCutScene();
    void LevelLoad(int levelindex);
    void ModifyHealthSlider();
    void SetScoreText();
    float& activeHealth();
    Button* findButton(const char* name) const;
    void wireButton(const char* name, void (PlayerController::*operation)());
    void watchApplication();
    void playClips(const std::vector<Asset<AudioClip>>& clips);

    Routine CanJumpAgain();
    Routine CanAttackAgain();
    Routine CanDamageAgain();
    Routine CanChangeAgain();
    Routine ReviveLater();

    /// The keys read every step, looked up by name once for the input module that has them.
    struct Keys {
        const Input* input = nullptr;
        Input::Key right, left, jump, attack, change, pause;
    };
    const Keys& keys(const Input& input);

    Keys keys_;
    Ref<Animator> anim;
    Animator::ParameterRef horizontalParameter{"Horizontal"};
    Animator::ParameterRef groundedParameter{"isGrounded"};
    Ref<RigidBody> rigid;
    Ref<AudioSource> audiosource;
    float groundRadius = 0.45f;
    bool isGrounded = false;
    float powerOfJumpMovement = 6;
    float jumpPower = 1690;
    bool iscanjumpagain = false;
    bool flipped = false;
    int currentlevelnumber = 0;
    bool isdead = false;
    Ref<GameObject> Scoretextobject;
    std::string scoretext = "0";
    Ref<Slider> HealthSlider;
    bool isintransition = false;
    Ref<GameObject> pausemenu;
    Ref<GameObject> HUD;
    Ref<Button> Button_PauseGame;
    Ref<Button> Button_Resume;
    Ref<Button> Button_Restart;
    Ref<Button> Button_Exit;
    bool IsAttackedWithSword = false;
    bool IsMakingDamageAgain = false;
    /// Whether the pause panel is open; the resume button clears it too.
    bool ispausemenuopened = false;
    std::int64_t pauseChangedFrame = -1;
};

} // namespace bb
