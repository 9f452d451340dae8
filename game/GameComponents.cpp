/*
 * Fills the global component registry with the game's component types, each under a string name,
 * in one fixed sequence that runs once per process. The engine's localisation components go in
 * first, then the game's own, with a base class placed ahead of the types that name it as their
 * base. The sequence matters because a derived entry is built from what its base has already put
 * in the registry.
 */
#include "game/GameComponents.h"

#include "engine/core/Registry.h"
#include "engine/l10n/Localisation.h"
#include "engine/l10n/LocalisedLabel.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/MyMusicChangeScript.h"
#include "game/audio/SoundControl.h"
#include "game/enemies/BossDamageZone.h"
#include "game/enemies/Div_Baton_Attack.h"
#include "game/enemies/Div_Leg_Attack.h"
#include "game/enemies/EnemyInsanstiate.h"
#include "game/enemies/Enemy_Archer.h"
#include "game/enemies/Enemy_Class.h"
#include "game/enemies/Enemy_Div.h"
#include "game/enemies/Enemy_Snake.h"
#include "game/enemies/Enemy_Swordman.h"
#include "game/enemies/PatrolEnemy.h"
#include "game/enemies/ProjectileController_Enemy.h"
#include "game/level/AdviceActivation.h"
#include "game/level/BombScript.h"
#include "game/level/CannonProjectile.h"
#include "game/level/CannonScript.h"
#include "game/level/Chest_Behaviour.h"
#include "game/level/DeathZoneScript.h"
#include "game/level/DestroyEffect.h"
#include "game/level/Destruct.h"
#include "game/level/ExplodeOnClick.h"
#include "game/level/FallenRock.h"
#include "game/level/FallingPlatformScript.h"
#include "game/level/Falltherock.h"
#include "game/level/FinishLevelScript.h"
#include "game/level/FireDamager.h"
#include "game/level/LeverScript.h"
#include "game/level/MovingPlatform.h"
#include "game/level/PickUp_Brilliant.h"
#include "game/level/PickUp_Coin.h"
#include "game/level/PickUp_Health.h"
#include "game/level/Pickups.h"
#include "game/level/SavePoint_SoundEffect.h"
#include "game/level/SavePositionPoint.h"
#include "game/level/SplashOnEntry.h"
#include "game/level/TrapScript_Newer.h"
#include "game/level/TutorialPanel.h"
#include "game/level/Tutorial_Activation.h"
#include "game/localisation/AccessToLanguage.h"
#include "game/localisation/AccessToLanguage2.h"
#include "game/localisation/SetText.h"
#include "game/menus/ComingSoonScene.h"
#include "game/menus/ExternalLinks.h"
#include "game/menus/Fade.h"
#include "game/menus/GameManager.h"
#include "game/menus/GameScreenOrientationControlScript.h"
#include "game/menus/MainMenuControl.h"
#include "game/menus/Opening.h"
#include "game/menus/RandomStartTime.h"
#include "game/menus/Reset.h"
#include "game/menus/SettingsScript.h"
#include "game/menus/StoryControlScript.h"
#include "game/menus/TakeScreenhot.h"
#include "game/menus/TextFadeScript.h"
#include "game/menus/mainaspect.h"
#include "game/player/CameraFollow.h"
#include "game/player/MyAxisController.h"
#include "game/player/ParallaxEffect.h"
#include "game/player/PlayerController.h"
#include "game/player/ProjectileController.h"
#include "game/player/TimeControlClass.h"
#include "game/player/TouchControlsVisibility.h"
#include "game/player/WalkControl.h"
#include "game/progress/LevelManager.h"
#include "game/progress/SaveSystem.h"

namespace bb {

void registerGameComponents() {
    // The initialiser of a function-local static runs on the first call only, so calling this
    // function again adds nothing, and a second thread arriving meanwhile waits for it to finish.
    // If an add throws, the static stays uninitialised and the next call starts again from the
    // top. Nothing called from inside the lambda may call this function, since re-entering the
    // initialiser is undefined behaviour.
    static const bool once = [] {
        // The engine base the labels' texts are refreshed through.
        registerLocalisationComponents();
        Registry& r = Registry::global();
        // The one-argument form tells the registry of no base. The string is given by hand and is
        // not tied to the class name by the compiler, so renaming a class leaves its string as it
        // was; at present every string here matches its class letter for letter, unusual spellings
        // included.
        r.add<CameraFollow>("CameraFollow");
        r.add<ParallaxEffect>("ParallaxEffect");
        r.add<PlayerController>("PlayerController");
        r.add<ProjectileController>("ProjectileController");
        r.add<DestroyEffect>("DestroyEffect");
        r.add<DeathZoneScript>("DeathZoneScript");
        r.add<SplashOnEntry>("SplashOnEntry");
        r.add<FireDamager>("FireDamager");
        r.add<TrapScript_Newer>("TrapScript_Newer");
        r.add<BombScript>("BombScript");
        r.add<CannonScript>("CannonScript");
        r.add<CannonProjectile>("CannonProjectile");
        r.add<Chest_Behaviour>("Chest_Behaviour");
        r.add<SavePositionPoint>("SavePositionPoint");
        r.add<SavePoint_SoundEffect>("SavePoint_SoundEffect");
        r.add<MovingPlatform>("MovingPlatform");
        r.add<FallingPlatformScript>("FallingPlatformScript");
        r.add<FallenRock>("FallenRock");
        r.add<Falltherock>("Falltherock");
        r.add<LeverScript>("LeverScript");
        r.add<Tutorial_Activation>("Tutorial_Activation");
        // The second template argument names the base. LocalisedLabel is not added in this
        // function, so this line, like the one for SetText, relies on the localisation call at the
        // top having run.
        r.add<TutorialPanel, LocalisedLabel>("TutorialPanel");
        r.add<AdviceActivation>("AdviceActivation");
        r.add<ExplodeOnClick>("ExplodeOnClick");
        r.add<Destruct>("Destruct");
        r.add<MyAxisController>("MyAxisController");
        // LeftButton, RightButton, AxisController and PointerEventsController have no include of
        // their own name above and arrive through other headers in the list. An include that
        // matches no registration is therefore not necessarily spare.
        r.add<LeftButton>("LeftButton");
        r.add<RightButton>("RightButton");
        r.add<AxisController>("AxisController");
        r.add<PointerEventsController>("PointerEventsController");
        r.add<TouchControlsVisibility>("TouchControlsVisibility");
        // Bases before the kinds derived from them: a kind takes its base's fields when added.
        r.add<Enemy_Class>("Enemy_Class");
        // Two levels deep: PatrolEnemy takes the fields of Enemy_Class here, and the four kinds
        // below take them in turn through PatrolEnemy. Moving this line under Enemy_Archer, for
        // example, would have that kind added before its base was there to copy from.
        r.add<PatrolEnemy, Enemy_Class>("PatrolEnemy");
        r.add<Enemy_Swordman, PatrolEnemy>("Enemy_Swordman");
        r.add<Enemy_Archer, PatrolEnemy>("Enemy_Archer");
        r.add<Enemy_Snake, PatrolEnemy>("Enemy_Snake");
        r.add<Enemy_Div, PatrolEnemy>("Enemy_Div");
        r.add<BossDamageZone>("BossDamageZone");
        // The two attacks hang from BossDamageZone, a separate root that is registered without any
        // tie to the enemy classes above.
        r.add<Div_Baton_Attack, BossDamageZone>("Div_Baton_Attack");
        r.add<Div_Leg_Attack, BossDamageZone>("Div_Leg_Attack");
        r.add<Pickups>("Pickups");
        // The same pattern with Pickups as the base; the three kinds do not depend on each other,
        // so only their place after Pickups matters.
        r.add<PickUp_Coin, Pickups>("PickUp_Coin");
        r.add<PickUp_Brilliant, Pickups>("PickUp_Brilliant");
        r.add<PickUp_Health, Pickups>("PickUp_Health");
        r.add<ProjectileController_Enemy>("ProjectileController_Enemy");
        r.add<EnemyInsanstiate>("EnemyInsanstiate");
        r.add<SoundControl>("SoundControl");
        r.add<MusicPlayer>("MusicPlayer");
        r.add<MyMusicChangeScript>("MyMusicChangeScript");
        r.add<SaveSystem>("SaveSystem");
        r.add<TimeControlClass>("TimeControlClass");
        r.add<FinishLevelScript>("FinishLevelScript");
        r.add<LevelManager>("LevelManager");
        r.add<MainMenuControl>("MainMenuControl");
        r.add<SettingsScript>("SettingsScript");
        r.add<ComingSoonScene>("ComingSoonScene");
        // Another LocalisedLabel kind, so both text components share the fields of that engine
        // base.
        r.add<SetText, LocalisedLabel>("SetText");
        r.add<AccessToLanguage>("AccessToLanguage");
        r.add<AccessToLanguage2>("AccessToLanguage2");
        r.add<GameManager>("GameManager");
        r.add<Opening>("Opening");
        r.add<StoryControlScript>("StoryControlScript");
        r.add<Fade>("Fade");
        r.add<TextFadeScript>("TextFadeScript");
        r.add<GameScreenOrientationControlScript>("GameScreenOrientationControlScript");
        r.add<mainaspect>("mainaspect");
        r.add<ExternalLinks>("ExternalLinks");
        r.add<TakeScreenhot>("TakeScreenhot");
        r.add<RandomStartTime>("RandomStartTime");
        r.add<Reset>("Reset");
        // The value only gives the static something to hold. Statements after it would not run, so
        // a new component goes above this line, and below its base if it has one.
        return true;
    }();
    (void)once;
}

} // namespace bb
