/*
 * Checks what a spawner does when a collider walks into it, once for each Arrival. SetUp registers
 * the component types, writes a scene from the case's tag and spawner fields, loads it and runs
 * one frame with the mover still away. The test then puts the mover on the spawner and advances
 * time in fixed steps, looking at which sleeping enemies woke and whether the spawner is gone
 * after about a second.
 */
#include "engine/physics/PhysicsSetup.h"
#include "game/enemies/EnemyInsanstiate.h"
#include "game/player/TimeControlClass.h"
#include "tests/game/enemies/TestEnemy.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>
#include <string>

namespace bb::test {
namespace {

constexpr float step = 0.02f;

struct Arrival {
    const char* label;
    const char* tag;     // of the collider that walks into the spawner
    // JSON members pasted into the spawner's component after its type, so the text carries no
    // braces of its own.
    const char* enemies; // the spawner's fields
    bool wakes;
    bool removes;
};

// GoogleTest finds this overload by the argument's type and prints the label for a failing case
// instead of the struct's raw bytes.
void PrintTo(const Arrival& a, std::ostream* out) {
    *out << a.label;
}

class SpawnerArrival : public ::testing::TestWithParam<Arrival> {
  protected:
    void SetUp() override {
        // The scene names its components by string, so the types have to be registered before
        // loadScene reads it.
        registerPhysicsComponents();
        registerTestEnemies();
        const Arrival& a = GetParam();
        data.write("scene.json", std::string(R"({"objects": [
            {"name": "Spawner", "position": [10, 0], "components": [
                {"type": "BoxCollider", "size": [2, 2], "isTrigger": true},
                {"type": "EnemyInsanstiate", )") +
                                     a.enemies + R"(}]},
            {"name": "First", "id": "first", "tag": "Enemy", "active": false,
             "position": [14, 0], "components": [{"type": "WalkingEnemy"}]},
            {"name": "Second", "id": "second", "tag": "Enemy", "active": false,
             "position": [15, 0], "components": [{"type": "WalkingEnemy"}]},
            {"name": "Awake", "id": "awake", "tag": "Enemy",
             "position": [16, 0], "components": [{"type": "WalkingEnemy"}]},
            {"name": "Mover", "tag": ")" +
                                     a.tag + R"(", "components": [
                {"type": "BoxCollider", "size": [1, 1]}]}]})");
        world = std::make_unique<World>(data.root());
        installPhysics(*world);
        ASSERT_TRUE(loadScene(*world, "scene.json"));
        world->runFrame(step);
    }
    void runFor(float seconds) {
        // The margin absorbs the rounding that builds up in t, which could otherwise add a frame.
        // For 0.1 s the loop runs at about 0, 0.02, 0.04, 0.06 and 0.08, five frames, and stops
        // near 0.1.
        for (float t = 0; t < seconds - 1e-4f; t += step) {
            world->runFrame(step);
        }
    }
    // Null also covers an enemy that exists but is still inactive; the test relies on this to tell
    // sleeping enemies from woken ones.
    WalkingEnemy* enemyNamed(const std::string& name) const {
        for (WalkingEnemy* e : world->findObjectsOfType<WalkingEnemy>()) {
            if (e->gameObject().name() == name) {
                return e;
            }
        }
        return nullptr;
    }

    // Declared before world so that it is destroyed after it: the world is built on this folder.
    TestData data;
    std::unique_ptr<World> world;
};

TEST_P(SpawnerArrival, WakesItsEnemiesForTheHeroOnlyAndThenGoes) {
    const Arrival& a = GetParam();
    WalkingEnemy* awake = enemyNamed("Awake");
    ASSERT_NE(awake, nullptr);
    // First and Second are still inactive here, so a pause count of 0 later shows that the pause
    // passed them by.
    TimeControlClass::Pause(*world);
    TimeControlClass::Resume(*world);

    // This is the spawner's own position, so the two colliders overlap from the next step on.
    world->find("Mover")->transform().setLocalPosition({10, 0, 0});
    runFor(0.1f);
    for (const char* name : {"First", "Second"}) {
        WalkingEnemy* e = enemyNamed(name);
        EXPECT_EQ(e != nullptr, a.wakes) << name;
        if (e != nullptr) {
            EXPECT_EQ(e->starts, 1) << name << " starts when the hero arrives";
            EXPECT_EQ(e->pauses, 0) << name << " was asleep during the pause";
            EXPECT_EQ(e->speed, e->chosenSpeed) << name << " walks";
        }
    }
    // The hero case also lists "awake" among the spawner's enemies, so this covers waking one that
    // is already up.
    EXPECT_EQ(awake->starts, 1) << "an enemy already awake is not restarted";
    EXPECT_NE(world->find("Spawner"), nullptr) << "it stays for a second";
    runFor(0.8f);
    EXPECT_NE(world->find("Spawner"), nullptr) << "still there 0.9 s after";
    // Brings the total to 1.1 s after the move, past the second that the spawner waits.
    runFor(0.2f);
    EXPECT_EQ(world->find("Spawner") == nullptr, a.removes);
}

// The null entry in the first case stands for an unfilled slot that must not stop the ones after
// it. An empty spawner wakes nobody but still goes when the hero arrives. The labels become part
// of the test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Colliders, SpawnerArrival,
    ::testing::Values(
        Arrival{"hero", "Player", R"("Enemy": "first", "Enemies": [null, "second", "awake"])", true,
                true},
        Arrival{"heroAtAnEmptySpawner", "Player", R"("Enemies": [])", false, true},
        Arrival{"enemy", "Enemy", R"("Enemy": "first", "Enemies": ["second"])", false, false},
        Arrival{"untagged", "Untagged", R"("Enemy": "first", "Enemies": ["second"])", false,
                false}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace bb::test
