/*
 * Runs one level without a window and turns it into plain data. start builds the world, loads the
 * scene and has readLayout record the starting layout together with refs to the coins, enemies,
 * levers and platforms. After that each call of play advances one frame, and look copies the state
 * of the moment into a Sight without changing the world. The ref lists are filled at the start and
 * not reordered later, so entry i of a list in a Sight means the same object for the whole run. A
 * Sight can also be turned into JSON and back.
 */
#include "tools/autoplay/LevelPlay.h"

#include "engine/EngineSetup.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Runner.h"
#include "engine/render/LevelBounds.h"
#include "game/GameComponents.h"
#include "game/enemies/EnemyInsanstiate.h"
#include "game/enemies/Enemy_Class.h"
#include "game/level/FallingPlatformScript.h"
#include "game/level/FinishLevelScript.h"
#include "game/level/LevelScenes.h"
#include "game/level/LeverScript.h"
#include "game/level/MovingPlatform.h"
#include "game/player/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

namespace bb {

int Sight::coinsLeft() const {
    return static_cast<int>(std::count(coins.begin(), coins.end(), true));
}

// Enemies already removed from the level count too, since look reports them as dead.
int Sight::enemiesBeaten() const {
    return static_cast<int>(
        std::count_if(enemies.begin(), enemies.end(), [](const Enemy& e) { return e.dead; }));
}

// Most values go out as bare arrays without names, so their order is the format: a value added or
// moved here needs the same change in fromJson.
Json Sight::toJson() const {
    Json foes = Json::array();
    for (const Enemy& e : enemies) {
        foes.push_back({e.at.x, e.at.y, e.health, e.awake, e.dead});
    }
    Json rides = Json::array();
    for (const Platform& p : platforms) {
        rides.push_back({p.at.x, p.at.y, p.toward, p.out});
    }
    return {
        {"frame", frame},
        {"hero", {hero.x, hero.y, velocity.x, velocity.y}},
        {"state", {grounded, dead, facingRight, swordsman, score, swordsmanHealth, archerHealth}},
        {"coins", coins},
        {"coins_on_map", coinsOnMap},
        {"enemies", foes},
        {"levers", levers},
        {"platforms", rides},
        {"finish", {finished, stars}}};
}

// Reads values by position and expects every key that toJson writes.
Sight Sight::fromJson(const Json& json) {
    Sight s;
    s.frame = json["frame"];
    const Json& hero = json["hero"];
    s.hero = {hero[0], hero[1]};
    s.velocity = {hero[2], hero[3]};
    const Json& state = json["state"];
    s.grounded = state[0];
    s.dead = state[1];
    s.facingRight = state[2];
    s.swordsman = state[3];
    s.score = state[4];
    s.swordsmanHealth = state[5];
    s.archerHealth = state[6];
    s.coins = json["coins"].get<std::vector<bool>>();
    s.coinsOnMap = json["coins_on_map"];
    for (const Json& e : json["enemies"]) {
        s.enemies.push_back({{e[0], e[1]}, e[2], e[3], e[4]});
    }
    s.levers = json["levers"].get<std::vector<bool>>();
    for (const Json& p : json["platforms"]) {
        s.platforms.push_back({{p[0], p[1]}, p[2], p[3]});
    }
    s.finished = json["finish"][0];
    s.stars = json["finish"][1];
    return s;
}

// Lists all the keys in a fixed order, held or not. play relies on the false entries to release
// keys, and a caller may compare two results index by index.
std::array<std::pair<const char*, bool>, 5> heldKeys(const Controls& controls) {
    return {{{"a", controls.walk < 0},
             {"d", controls.walk > 0},
             {"space", controls.jump},
             {"f", controls.attack},
             {"e", controls.swap}}};
}

namespace {

// Each enemy behind a spawner, with the spawner's trigger area in the world.
std::map<GameObject*, Rect> spawnerAreas(World& world) {
    // An enemy named by several spawners keeps the area of the last one visited, and a spawner
    // without a box adds nothing.
    std::map<GameObject*, Rect> areas;
    for (EnemyInsanstiate* spawner : world.findObjectsOfTypeIncludingInactive<EnemyInsanstiate>()) {
        const auto* box = spawner->gameObject().getComponent<BoxCollider>();
        if (box == nullptr) {
            continue;
        }
        const Vec3 at = spawner->transform().position();
        const Vec2 centre = Vec2{at.x, at.y} + box->offset();
        const Vec2 half = box->size() * 0.5f;
        // For example, a spawner at (10, 2) with offset (1, 0) and size (4, 2) has its centre at
        // (11, 2) and half size (2, 1), so its area runs from (9, 1) to (13, 3).
        const Rect area{centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y};
        // A copy of the list, so that adding the single Enemy leaves the spawner itself unchanged.
        std::vector<Ref<GameObject>> woken = spawner->Enemies;
        woken.push_back(spawner->Enemy);
        for (const Ref<GameObject>& enemy : woken) {
            if (GameObject* e = enemy.get()) {
                areas[e] = area;
            }
        }
    }
    return areas;
}

// The scene's file in the build list.
std::string mapFile(const LevelSetup& setup) {
    std::ifstream in(setup.data / "scenes.json");
    // Parsing without exceptions gives a value that is neither object nor array when the file is
    // absent or malformed, and the result is then an empty string. So it is for an index past the
    // end; a negative scene turns into a huge index and ends the same way.
    const Json list = Json::parse(in, nullptr, false);
    const Json& scenes = list.is_object() ? list["scenes"] : list;
    const auto index = static_cast<std::size_t>(setup.scene);
    return scenes.is_array() && index < scenes.size() && scenes[index].is_string()
               ? scenes[index].get<std::string>()
               : std::string();
}

// A moving platform's round, read off its waypoints.
Ride rideOf(const MovingPlatform& platform) {
    Ride ride{.speed = platform.moveSpeed};
    for (const Ref<GameObject>& point : platform.points) {
        if (const GameObject* p = point.get()) {
            ride.points.push_back(p->transform().position().xy());
        }
    }
    return ride;
}

// Spots to stand on that the terrain tiles do not show: along the moving platforms' rounds
// (their tops are a quarter above their points) and on the falling ledges.
std::vector<Vec2> rideSpots(World& world, const std::vector<Ride>& rides) {
    std::vector<Vec2> spots;
    for (const Ride& ride : rides) {
        const std::vector<Vec2>& points = ride.points;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec2 from = points[i];
            // The round is closed: after the last point it leads back to the first. A single point
            // gives a leg of no length, which just yields the same spot twice.
            const Vec2 to = points[(i + 1) % points.size()];
            // One step more than the whole units of the leg keeps neighbouring spots less than a
            // unit apart: a leg of 3.5 units gets 4 steps of 0.875, which makes 5 spots with both
            // ends included.
            const int steps = 1 + static_cast<int>(std::hypot(to.x - from.x, to.y - from.y));
            for (int k = 0; k <= steps; ++k) {
                const float f = static_cast<float>(k) / static_cast<float>(steps);
                spots.push_back(
                    {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f + 0.25f});
            }
        }
    }
    for (FallingPlatformScript* ledge :
         world.findObjectsOfTypeIncludingInactive<FallingPlatformScript>()) {
        const Vec3 at = ledge->transform().position();
        spots.push_back({at.x, at.y + 0.3f});
    }
    return spots;
}

} // namespace

LevelPlay::LevelPlay() = default;
LevelPlay::~LevelPlay() = default;

bool LevelPlay::start(const LevelSetup& setup, std::string& error) {
    registerEngineComponents();
    registerGameComponents();
    world_ = std::make_unique<World>(setup.data, setup.seed);
    RunOptions options;
    options.headless = true;
    options.userDir = setup.userDir.string();
    installEngineModules(*world_, options, nullptr);
    // The level loader has to be in place before the scene is loaded below.
    addLevelSceneLoader(*world_);
    if (!world_->loadBuildList(error) || !world_->loadScene(setup.scene, error)) {
        return false;
    }
    hero_ = world_->findObjectOfType<PlayerController>();
    finish_ = world_->findObjectOfType<FinishLevelScript>();
    // The hero is checked first: when both are absent, the message names only PlayerController.
    if (!hero_ || !finish_) {
        error = "scene " + std::to_string(setup.scene) + " is not a level: it has no " +
                (hero_ ? "FinishLevelScript" : "PlayerController");
        return false;
    }
    readLayout(mapFile(setup));
    return true;
}

// Fills each ref list in step with its part of the layout, so that index i in the layout and index
// i in a Sight from look speak of the same coin, enemy, lever or platform.
void LevelPlay::readLayout(const std::string& map) {
    layout_ = {};
    for (GameObject* coin : world_->findWithTag("Coin")) {
        coins_.emplace_back(coin);
        const Vec3 at = coin->transform().position();
        layout_.coins.push_back({at.x, at.y});
    }
    const std::map<GameObject*, Rect> spawners = spawnerAreas(*world_);
    for (Enemy_Class* enemy : world_->findObjectsOfTypeIncludingInactive<Enemy_Class>()) {
        enemies_.emplace_back(enemy);
        const Vec3 at = enemy->transform().position();
        const auto area = spawners.find(&enemy->gameObject());
        // An enemy without a spawner area still gets an entry, a rectangle of no size at its own
        // spot, so that the areas stay aligned with the enemies.
        layout_.wakeAreas.push_back(area != spawners.end() ? area->second
                                                           : Rect{at.x, at.y, at.x, at.y});
    }
    for (LeverScript* lever : world_->findObjectsOfTypeIncludingInactive<LeverScript>()) {
        levers_.emplace_back(lever);
        const Vec3 at = lever->transform().position();
        layout_.levers.push_back({at.x, at.y});
    }
    for (MovingPlatform* platform : world_->findObjectsOfTypeIncludingInactive<MovingPlatform>()) {
        platforms_.emplace_back(platform);
        layout_.rides.push_back(rideOf(*platform));
    }
    const Vec3 finish = finish_->transform().position();
    layout_.finish = {finish.x, finish.y};
    layout_.runSpeed = hero_->Speed;
    // Must come after the platforms are read, as the extra standing spots are made from their
    // rides. For any other kind of scene file the terrain stays empty.
    if (map.ends_with(".tmj")) {
        layout_.terrain.read(*world_, map, rideSpots(*world_, layout_.rides));
    }
    // Without bounds in the scene, min and max keep the defaults set by the reset at the top.
    if (const auto* bounds = world_->findObjectOfType<LevelBounds>()) {
        layout_.min = bounds->min;
        layout_.max = bounds->max;
    }
}

void LevelPlay::play(const Controls& controls) {
    Input& input = *world_->module<Input>();
    // Every key is told its state in every frame, so a key held in the last frame and absent from
    // these controls is let go without remembering the earlier ones. This happens before runFrame,
    // so that the frame already sees the new keys.
    for (const auto& [key, down] : heldKeys(controls)) {
        down ? input.pressKey(key) : input.releaseKey(key);
    }
    world_->runFrame(Runner::headlessFrameSeconds);
}

Sight LevelPlay::look() const {
    Sight s;
    s.frame = static_cast<long>(world_->time().frameCount());
    // With the hero gone, the hero's fields keep the defaults of Sight, which say alive and not
    // grounded.
    if (PlayerController* hero = hero_.get()) {
        const Vec3 at = hero->transform().position();
        s.hero = {at.x, at.y};
        if (auto* body = hero->gameObject().getComponent<RigidBody>()) {
            s.velocity = body->velocity();
        }
        s.grounded = hero->grounded();
        s.dead = hero->death_state();
        // The facing is read from the sign of the horizontal scale.
        s.facingRight = hero->transform().localScale().x > 0;
        s.swordsman = hero->swordsmanActive();
        s.score = PlayerController::score;
        s.swordsmanHealth = hero->SwordmanHealth;
        s.archerHealth = hero->ArchermanHealth;
    }
    for (const Ref<GameObject>& ref : coins_) {
        // A touched coin plays its pick animation for a moment before it goes.
        GameObject* coin = ref.get();
        s.coinsOnMap += coin != nullptr ? 1 : 0;
        Animator* anim = coin != nullptr ? coin->getComponent<Animator>() : nullptr;
        // With three coins of which one is gone and one is playing Pick, coinsOnMap is 2 while
        // only one entry here is true.
        s.coins.push_back(coin != nullptr &&
                          (anim == nullptr || anim->currentStateName() != "Pick"));
    }
    for (const Ref<Enemy_Class>& ref : enemies_) {
        Enemy_Class* enemy = ref.get();
        // A removed enemy keeps its place in the list, since leaving it out would shift the index
        // of those after it.
        if (enemy == nullptr) {
            // Removed a while after dying.
            s.enemies.push_back({{}, 0, false, true});
            continue;
        }
        const Vec3 at = enemy->transform().position();
        s.enemies.push_back({{at.x, at.y},
                             enemy->health,
                             enemy->gameObject().activeInHierarchy(),
                             enemy->death_state()});
    }
    for (const Ref<LeverScript>& lever : levers_) {
        // A lever that no longer exists reads as not thrown.
        s.levers.push_back(lever && lever->isplayed());
    }
    for (const Ref<MovingPlatform>& ref : platforms_) {
        // Starts from the defaults, so a platform that is gone still takes its place in the list,
        // marked as not out.
        Sight::Platform seen;
        if (const MovingPlatform* platform = ref.get()) {
            seen = {platform->transform().position().xy(), platform->pointSelection,
                    platform->gameObject().activeInHierarchy()};
        }
        s.platforms.push_back(seen);
    }
    if (FinishLevelScript* finish = finish_.get()) {
        s.finished = finish->finished();
        s.stars = finish->stars();
    }
    return s;
}

} // namespace bb
