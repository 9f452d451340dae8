/*
 * Counts enemies and coins at the start of a level, counts them again at the finish and turns the
 * difference into statistics, stars and saved progress. onStart also builds the panel, looks up
 * its widgets and wires its buttons to the hero. FinishGame, reached by the hero's entry or as a
 * registered operation, does its scoring once, behind isfinished. Its order matters: the two
 * FormText methods also compute Enemyproportion and EndCoinsCount, which SetStars reads, and
 * SaveLevelsAndStat then stores the resulting StarAmount.
 */
#include "game/level/FinishLevelScript.h"

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/enemies/Enemy_Class.h"
#include "game/player/PlayerController.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/StarImages.h"

#include <cmath>
#include <string>

namespace bb {

namespace {

constexpr float musicMutedDb = -100.0f;

void setMusic(World& world, float decibels) {
    if (auto* audio = world.module<AudioModule>()) {
        audio->mixer().setFloat("volMusic", decibels);
    }
}

} // namespace

void FinishLevelScript::describe(TypeBuilder<FinishLevelScript>& t) {
    t.operation("FinishGame", &FinishLevelScript::FinishGame)
        .operation("SetStars", &FinishLevelScript::SetStars);
}

// Gives null when the object is not found or yields no Text; the matching reference then stays
// empty and its line is skipped at the finish.
Text* FinishLevelScript::findText(const char* name) const {
    GameObject* object = world().find(name);
    return object != nullptr ? object->getComponentInChildren<Text>() : nullptr;
}

void FinishLevelScript::onStart() {
    setMusic(world(), SaveSystem::musicvolume);
    finishmenu = world().instantiate(TemplateRef{"MissionCompletedPanel"}, {});
    // Searches see active objects only: the panel is still shown here.
    coinscounttext = findText("ColledCoinsStatistics");
    enemycounttext = findText("KilledEnemiesStatistics");
    Starcounter = world().find("StarCounter");
    auto buttonNamed = [this](const char* name) -> Button* {
        GameObject* object = world().find(name);
        return object != nullptr ? object->getComponent<Button>() : nullptr;
    };
    Button_NextLevel = buttonNamed("Button_NextLevel");
    Button_RestartLevel = buttonNamed("Button_RestartLevel");
    player = world().findObjectOfType<PlayerController>();
    if (player) {
        // Each listener captures its own copy of this reference and tests it on every click, so it
        // does not depend on this component's player field.
        Ref<PlayerController> hero = player;
        if (Button_NextLevel) {
            Button_NextLevel->onClick.add([hero] {
                if (hero) {
                    hero->OpenNextLevel();
                }
            });
        }
        if (Button_RestartLevel) {
            Button_RestartLevel->onClick.add([hero] {
                if (hero) {
                    hero->RestartLevel();
                }
            });
        }
    }
    aud = gameObject().getComponent<AudioSource>();
    if (finishmenu) {
        finishmenu->setActive(false);
    }
    // The starting totals are the right-hand numbers of both statistics lines and the divisors of
    // both shares, so they are taken before play changes them.
    CountAllEnemies();
    currentlevelnumber = world().activeSceneIndex();
    StartCoinsCount = GetAmountOfCoins();
}

void FinishLevelScript::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Player")) {
        FinishGame();
    }
}

void FinishLevelScript::FinishGame() {
    if (aud) {
        aud->play();
    }
    // The boss's late call after the hero already reached the finish only replays the sound.
    if (isfinished) {
        return;
    }
    isfinished = true;
    TurnOffGravityOfPlayer();
    setMusic(world(), musicMutedDb);
    CountAllAliveEnemies();
    FormText_CountEnemies();
    if (finishmenu) {
        finishmenu->setActive(true);
    }
    // The panel has to be active by now, because the search for Button_NextLevel finds active
    // objects only.
    EventSystem::select(world().find("EventSystem"), world().find("Button_NextLevel"));
    FormText_CountCoins();
    SetStars();
    SaveLevelsAndStat();
}

void FinishLevelScript::TurnOffGravityOfPlayer() {
    if (!player) {
        return;
    }
    if (auto* body = player->gameObject().getComponent<RigidBody>()) {
        // Kinematic, with no velocity and no gravity, the hero stays put for as long as the body
        // outlives the destroy call below.
        body->setKinematic(true);
        body->setVelocity({0, 0});
        body->setGravityScale(0);
        world().destroy(*body);
    }
}

// Every enemy of the level, asleep behind its spawner or awake: a spawner may wake several, and
// counting spawners gave kill lines like -1/6.
void FinishLevelScript::CountAllEnemies() {
    enemiescount =
        static_cast<int>(world().findObjectsOfTypeIncludingInactive<Enemy_Class>().size());
    // Keeps the starting total apart, because CountAllAliveEnemies reuses enemiescount for the
    // enemies still alive.
    currentenemycount = enemiescount;
}

// Alive: still there and not dead, asleep included, so an enemy the hero ran past is not
// counted as beaten; a dead one waiting to be removed is.
void FinishLevelScript::CountAllAliveEnemies() {
    enemiescount = 0;
    for (Enemy_Class* enemy : world().findObjectsOfTypeIncludingInactive<Enemy_Class>()) {
        enemiescount += enemy->death_state() ? 0 : 1;
    }
    // With 6 enemies at the start and 2 alive at the finish, this gives 4 beaten and the text
    // reads 4/6.
    finalenemycount = currentenemycount - enemiescount;
}

void FinishLevelScript::FormText_CountEnemies() {
    if (enemycounttext) {
        enemycounttext->setText(std::to_string(finalenemycount) + "/" +
                                std::to_string(currentenemycount));
    }
    // In a level without enemies this is 0/0 in floating point, which gives NaN; StarsFor has a
    // case for it.
    Enemyproportion = static_cast<float>(finalenemycount) / static_cast<float>(currentenemycount);
}

int FinishLevelScript::GetAmountOfCoins() const {
    return static_cast<int>(world().findWithTag("Coin").size());
}

void FinishLevelScript::FormText_CountCoins() {
    EndCoinsCount = GetAmountOfCoins();
    if (coinscounttext) {
        // With 10 coins at the start and 3 left, the line reads 7/10.
        coinscounttext->setText(std::to_string(StartCoinsCount - EndCoinsCount) + "/" +
                                std::to_string(StartCoinsCount));
    }
}

// R chooses the row, and P matters only in the best one. An R of 0.6 gives 1 star and 0.4 gives 2;
// 0.05 gives 3 if P is above 0.52 and 2 otherwise. An R of 1, with every coin left, fits no row
// and gives 0, and so does NaN, since each comparison with it is false.
int FinishLevelScript::StarsFor(float R, float P) {
    // The tenth compares in double: a float tenth lies just above it, so 1 of 10 left is row 2.
    const double wide = static_cast<double>(R);
    if (R > 0.5f && R < 1.0f) {
        return 1;
    }
    if (R <= 0.5f && wide > 0.1) {
        return 2;
    }
    if (R >= 0.0f && wide <= 0.1) {
        // NaN > 0.52f is false, so without the isnan test a level that has no enemies could not
        // reach the third star.
        return P > 0.52f || std::isnan(P) ? 3 : 2;
    }
    return 0;
}

void FinishLevelScript::SetStars() {
    const float R = static_cast<float>(EndCoinsCount) / static_cast<float>(StartCoinsCount);
    StarAmount = StarsFor(R, Enemyproportion);
    // StarAmount is already set at this point, so the stars are saved even when there is no
    // counter to show them on.
    if (!Starcounter) {
        return;
    }
    const std::vector<Image*> images = starImages(*Starcounter, true);
    // Colours the first StarAmount images white and leaves the others as they are; the size test
    // covers a counter with fewer images than stars.
    for (std::size_t i = 0; i < images.size() && i < static_cast<std::size_t>(StarAmount); ++i) {
        images[i]->setColor(Color{1, 1, 1, 1});
    }
}

void FinishLevelScript::SaveLevelsAndStat() {
    Prefs* store = world().module<Prefs>();
    if (store == nullptr) {
        return;
    }
    const int n = currentlevelnumber;
    // The last level has no successor to unlock, so this range ends one short of levelCount, while
    // the stars below are stored for the last level too.
    if (n >= 1 && n <= SaveSystem::levelCount - 1) {
        store->setInt(SaveKeys::IsLevelActive(n + 1), 1);
        SaveSystem::SaveStaticGame(*store);
    }
    if (n >= 1 && n <= SaveSystem::levelCount) {
        store->setInt(SaveKeys::LevelStars(n), StarAmount);
        SaveSystem::SaveStaticGame(*store);
    }
}

} // namespace bb
