/*
 * Holds compile-time constants only, with no state and no methods, so a changed number takes
 * effect once the code that includes it is rebuilt.
 */
#pragma once

namespace bb {

/// Every number that sets how hard the game is, in one place. Damage is whole points;
/// receivers take it as a float.
struct GameplayBalance {
    static constexpr float Health_Swordman = 1000;
    static constexpr float Health_Archerman = 1000;
    static constexpr float Health_Maximum = 1000;
    static constexpr int Damage_ByPlayerArrow = 35;
    static constexpr int Damage_ByPlayerSword = 75;
    static constexpr float Health_Snake = 120;
    static constexpr int Damage_BySnake = 150;
    // By these numbers alone, 210 points take 3 sword hits of 75 or exactly 6 arrows of 35, so
    // raising the value by a single point would already cost a seventh arrow.
    static constexpr float Health_Enemy_Swordman = 210;
    static constexpr int Damage_ByEnemySwordman = 150;
    static constexpr float Health_Enemy_Archerman = 170;
    // The boss's health and its maximum are separate constants, and a change to one does not carry
    // over to the other.
    static constexpr float Health_Enemy_Div = 3000;
    static constexpr float MaxHealth_Enemy_Div = 3000;
    static constexpr int Damage_ByEnemyArcherman = 90;
    static constexpr int Damage_ByBomb = 400;
    static constexpr int Damage_ByCannon = 150;
    static constexpr int Damage_ByFire = 40;
    static constexpr int Damage_ByTrap = 150;
    static constexpr int Damage_ByDivLeg = 30;
    static constexpr int Damage_ByDivBaton = 50;
    static constexpr int coinPoints = 100;
    static constexpr int minBrilliantPoints = 30;
    static constexpr int maxBrilliantPoints = 80;
    static constexpr int minBrilliantSpawn = 5;
    static constexpr int maxBrilliantSpawn = 10;
    static constexpr float addedHealth = 350;
};

} // namespace bb
