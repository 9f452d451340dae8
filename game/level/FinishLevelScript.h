#pragma once

#include "engine/core/Registry.h"

namespace bb {

class AudioSource;
class Button;
class PlayerController;
class Text;

/// The level's end: on the hero's entry (or the boss's call) it freezes the hero, mutes the
/// music, shows the mission-completed panel with the coin and enemy lines and the stars,
/// unlocks the next level and stores this level's stars.
class FinishLevelScript : public Component {
  public:
    void onStart() override;
    void onTriggerEnter(Collider& other) override;

    void FinishGame();
    void SetStars();

    /// The award for R (share of coins left, single precision) and P (share of enemies
    /// killed), 0 to 3 stars.
    static int StarsFor(float coinsLeftShare, float killedShare);

    bool finished() const { return isfinished; }
    int stars() const { return StarAmount; }

    static void describe(TypeBuilder<FinishLevelScript>& t);

  private:
    void CountAllEnemies();
    void CountAllAliveEnemies();
    void FormText_CountEnemies();
    void FormText_CountCoins();
    int GetAmountOfCoins() const;
    void TurnOffGravityOfPlayer();
    void SaveLevelsAndStat();
    Text* findText(const char* name) const;

    Ref<GameObject> finishmenu;
    int enemiescount = 0;
    int currentenemycount = 0;
    int finalenemycount = 0;
    int currentlevelnumber = 0;
    int StartCoinsCount = 0;
    int EndCoinsCount = 0;
    int StarAmount = 0;
    float Enemyproportion = 0;
    Ref<Text> coinscounttext;
    Ref<Text> enemycounttext;
    Ref<GameObject> Starcounter;
    Ref<Button> Button_NextLevel;
    Ref<Button> Button_RestartLevel;
    Ref<AudioSource> aud;
    Ref<PlayerController> player;
    bool isfinished = false;
};

} // namespace bb
