#pragma once

#include "engine/core/FieldCodec.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/View.h"
#include "tools/autoplay/ReachMap.h"
#include "tools/autoplay/Ride.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bb {

class Enemy_Class;
class FinishLevelScript;
class GameObject;
class LeverScript;
class MovingPlatform;
class PlayerController;
class World;

/// The keys a player holds during one frame, in the keyboard scheme.
struct Controls {
    /// -1 holds "a", +1 holds "d", 0 neither.
    int walk = 0;
    /// "space" held.
    bool jump = false;
    /// "f" (attack) and "e" (switch form) go down in this frame and are let go in the next.
    bool attack = false;
    bool swap = false;
};

/// The keys the controls hold, by key name.
std::array<std::pair<const char*, bool>, 5> heldKeys(const Controls& controls);

/// What a player sees of a running level: the hero, the coins, the enemies, the finish panel.
struct Sight {
    struct Enemy {
        Vec2 at;
        float health = 0;
        bool awake = false;
        bool dead = false;
    };
    long frame = 0;
    Vec2 hero;
    Vec2 velocity;
    bool grounded = false;
    bool dead = false;
    bool facingRight = true;
    bool swordsman = true;
    /// The points on the screen: they go up the moment a coin or gem is touched.
    int score = 0;
    float swordsmanHealth = 0;
    float archerHealth = 0;
    /// For each coin the level started with, whether it still lies there untouched.
    std::vector<bool> coins;
    /// Coins still on the map as the finish counts them: a touched one until it goes.
    int coinsOnMap = 0;
    /// The level's enemies in the order of the level's start.
    std::vector<Enemy> enemies;
    /// For each lever, whether it has been thrown.
    std::vector<bool> levers;
    /// Every moving platform, in the order of the level's start.
    struct Platform {
        Vec2 at;
        /// The point of its round it moves to, as its motion shows.
        int toward = 0;
        /// Out in the level, not still hidden.
        bool out = false;
    };
    std::vector<Platform> platforms;
    bool finished = false;
    int stars = 0;

    int coinsLeft() const;
    int enemiesBeaten() const;
    Json toJson() const;
    static Sight fromJson(const Json& json);
};

/// What a player reads off the map before playing: where the coins lie, where the finish
/// stands, how far the level reaches.
struct LevelLayout {
    std::vector<Vec2> coins;
    /// For each enemy, the spawner's area the hero wakes it in; an enemy awake from the
    /// start, or behind no spawner, has its own spot as the area.
    std::vector<Rect> wakeAreas;
    std::vector<Vec2> levers;
    /// Each moving platform's round, in the order of the sight's platforms.
    std::vector<Ride> rides;
    Vec2 finish;
    Vec2 min;
    Vec2 max;
    /// The hero's running speed, units a second.
    float runSpeed = 0;
    /// Where the hero can stand and go.
    ReachMap terrain;
};

/// Which level to run and how, as `bladebow --headless --scene N --seed S` runs it.
struct LevelSetup {
    std::filesystem::path data;
    int scene = 1;
    std::uint64_t seed = 1;
    /// The preference store's folder: the level writes its revive points there.
    std::filesystem::path userDir;
};

/// One level, run headless as the game runs it and played only through the keyboard.
class LevelPlay {
  public:
    LevelPlay();
    ~LevelPlay();
    LevelPlay(const LevelPlay&) = delete;
    LevelPlay& operator=(const LevelPlay&) = delete;

    /// A world on the level's first frame, once per process (the game keeps some state in
    /// statics, as one run of it has one world). False with the loader's message.
    bool start(const LevelSetup& setup, std::string& error);
    /// Holds `controls` for one frame at the game's headless rate.
    void play(const Controls& controls);
    Sight look() const;
    const LevelLayout& layout() const { return layout_; }

  private:
    void readLayout(const std::string& mapFile);

    std::unique_ptr<World> world_;
    Ref<PlayerController> hero_;
    Ref<FinishLevelScript> finish_;
    std::vector<Ref<GameObject>> coins_;
    std::vector<Ref<Enemy_Class>> enemies_;
    std::vector<Ref<LeverScript>> levers_;
    std::vector<Ref<MovingPlatform>> platforms_;
    LevelLayout layout_;
};

} // namespace bb
