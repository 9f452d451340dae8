/*
 * Checks the shared enemy base through small test kinds: what its calls do by default, that the
 * health field loads into each kind, and that the base itself cannot be created from a scene.
 * Every test gets its own test data and World from the fixture.
 */
#include "tests/game/enemies/TestEnemy.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

class EnemyBase : public ::testing::Test {
  protected:
    void SetUp() override {
        // The kinds have to be registered before a scene names them, since components are looked
        // up by type name.
        registerTestEnemies();
        Log::clear();
        world = std::make_unique<World>(data.root());
    }
    TestData data;
    std::unique_ptr<World> world;
};

TEST_F(EnemyBase, TheBareBaseIgnoresEveryCall) {
    auto* enemy = world->createObject("Bare").addComponent<BareEnemy>();
    enemy->health = 50;
    Enemy_Class& base = *enemy;
    base.Damage(30);
    base.PauseCharacters();
    base.PlayCharacters();
    EXPECT_EQ(enemy->health, 50);
}

TEST_F(EnemyBase, KindsTakeTheBaseFieldAndAreFoundAsEnemies) {
    data.write("scene.json", R"({"objects": [
        {"name": "Walker", "tag": "Enemy", "components": [{"type": "WalkingEnemy", "health": 210}]},
        {"name": "Bare", "tag": "Enemy", "components": [{"type": "BareEnemy", "health": 5}]}]})");
    ASSERT_TRUE(loadScene(*world, "scene.json"));
    world->runFrame(frame60);
    const auto enemies = world->findObjectsOfType<Enemy_Class>();
    // The indexed checks rely on the enemies coming back in scene order, Walker before Bare.
    ASSERT_EQ(enemies.size(), 2u);
    EXPECT_EQ(enemies[0]->health, 210);
    EXPECT_EQ(enemies[1]->health, 5);

    // Scene bindings reach the kind's own version through the base's operation names.
    GameObject* walker = world->find("Walker");
    ASSERT_TRUE(callOperation(*walker, "PauseCharacters", "test"));
    EXPECT_EQ(walker->getComponent<WalkingEnemy>()->pauses, 1);
    EXPECT_EQ(walker->getComponent<WalkingEnemy>()->speed, 0);
}

TEST_F(EnemyBase, TheBaseCannotBePlacedOnItsOwn) {
    const TypeInfo* base = Registry::global().find("Enemy_Class");
    ASSERT_NE(base, nullptr);
    // The type can be found by name but has no create function, so a scene that names it fails to
    // load, with an error giving file, object and type.
    EXPECT_FALSE(base->create);
    data.write("bad.json", R"({"objects": [{"name": "Ghost", "components": [
        {"type": "Enemy_Class", "health": 10}]}]})");
    std::string error;
    EXPECT_FALSE(world->loadSceneFile("bad.json", error));
    EXPECT_NE(error.find("bad.json: object 'Ghost': component type 'Enemy_Class' is a base type"),
              std::string::npos)
        << error;
}

} // namespace
} // namespace bb::test
