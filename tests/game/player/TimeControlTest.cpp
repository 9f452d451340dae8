/*
 * Checks which enemies a pause and a resume reach, using a fixed set of objects that differ in
 * tag, activity, parent and component. The fixture creates them from a table and keeps their enemy
 * components in the same order, so a row and its enemy share an index. Each test then calls the
 * static pause and resume on the world and reads the counters and speeds that the test enemies
 * keep.
 */
#include "game/player/TimeControlClass.h"
#include "tests/game/enemies/TestEnemy.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>
#include <vector>

namespace bb::test {
namespace {

struct Placed {
    const char* name;
    bool tagged;
    bool active;
    bool underInactiveParent;
    bool carriesEnemy;
    // The expected outcome: true only for a tagged, active object with no inactive parent that
    // carries an enemy.
    bool told;
};

// The order matters, because the tests below pick enemies by index. The last row has the tag but
// no enemy, so a pause must get past it without finding the component.
const std::vector<Placed> placements = {
    {"Walking", true, true, false, true, true},
    {"AlsoWalking", true, true, false, true, true},
    {"BehindSpawner", true, false, false, true, false},
    {"InInactiveGroup", true, true, true, true, false},
    {"Untagged", false, true, false, true, false},
    {"TaggedProp", true, true, false, false, false},
};

class PauseOverEnemies : public ::testing::Test {
  protected:
    void SetUp() override {
        registerTestEnemies();
        world = std::make_unique<World>(data.root());
        GameObject& group = world->createObject("Group");
        // The group is inactive before its child is added, so that child is never active in the
        // world even though its own flag is set.
        group.setActive(false);
        for (const Placed& p : placements) {
            GameObject& o = world->createObject(p.name, p.underInactiveParent ? &group : nullptr);
            if (p.tagged) {
                o.setTag("Enemy");
            }
            o.setActive(p.active);
            // A null entry holds the place of the object without an enemy and keeps both lists
            // aligned.
            enemies.push_back(p.carriesEnemy ? o.addComponent<WalkingEnemy>() : nullptr);
        }
        // Lets the active enemies start and choose a speed, without which a pause would have
        // nothing to stop.
        world->runFrame(frame60);
    }

    TestData data;
    std::unique_ptr<World> world;
    std::vector<WalkingEnemy*> enemies;
};

TEST_F(PauseOverEnemies, ReachesActiveTaggedEnemiesOnly) {
    TimeControlClass::Pause(*world);
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const Placed& p = placements[i];
        if (WalkingEnemy* e = enemies[i]) {
            EXPECT_EQ(e->pauses, p.told ? 1 : 0) << p.name;
            // An enemy that isn't told still has speed zero if it was inactive, because it hasn't
            // started. The untagged one is active and must keep walking.
            EXPECT_EQ(e->speed == 0, p.told || !p.active || p.underInactiveParent) << p.name;
        }
    }
    TimeControlClass::Resume(*world);
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const Placed& p = placements[i];
        if (WalkingEnemy* e = enemies[i]) {
            EXPECT_EQ(e->plays, p.told ? 1 : 0) << p.name;
            EXPECT_EQ(e->speed, e->chosenSpeed) << p.name << " walks at the speed it chose";
        }
    }
}

TEST_F(PauseOverEnemies, AnEnemyWokenAfterAPauseWalksAndIsToldNextTime) {
    TimeControlClass::Pause(*world);
    TimeControlClass::Resume(*world);
    // Index 2 is the enemy that was inactive during both calls; it starts only in the frame after
    // it is woken.
    WalkingEnemy& late = *enemies[2];
    late.gameObject().setActive(true);
    world->runFrame(frame60);
    EXPECT_EQ(late.starts, 1);
    EXPECT_GT(late.speed, 0);
    // The earlier pause must not be delivered late: waking up counts as a fresh start.
    EXPECT_EQ(late.pauses, 0);
    TimeControlClass::Pause(*world);
    EXPECT_EQ(late.pauses, 1);
    EXPECT_EQ(late.speed, 0);
}

TEST_F(PauseOverEnemies, AnEnemyDestroyedDuringThePauseIsLeftOutOfTheResume) {
    TimeControlClass::Pause(*world);
    world->destroy(enemies[0]->gameObject());
    // The frame completes the destruction while the pause is still on. From here the first stored
    // pointer is no longer usable, so only the second enemy is read.
    world->runFrame(frame60);
    TimeControlClass::Resume(*world);
    EXPECT_EQ(world->find("Walking"), nullptr);
    EXPECT_EQ(enemies[1]->plays, 1) << "the others walk on";
}

} // namespace
} // namespace bb::test
