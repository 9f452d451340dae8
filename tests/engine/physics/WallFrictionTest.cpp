#include "PhysicsTestWorld.h"
#include "engine/physics/RigidBody.h"

namespace bb::test {
namespace {

class WallFriction : public PhysicsTest {};

TEST_F(WallFriction, ABodyPressedIntoAWallSlidesDownOnlyWhenItSlidesOnWalls) {
    // Two boxes pushed sideways into a wall each step: the one that sticks is held up by
    // friction; the one that slides falls. Both still grip the floor the same way.
    auto fallen = [&](bool slides) {
        load(
            R"({"name": "Wall", "components": [{"type": "BoxCollider", "size": [1, 20], "friction": 1}]},
                {"name": "Box", "position": [-1, 5],
                 "components": [{"type": "RigidBody", "mass": 1, "fixedRotation": true},
                                {"type": "BoxCollider", "size": [1, 1], "friction": 1,
                                 "slidesOnWalls": )" +
            std::string(slides ? "true" : "false") + "}]}");
        auto& body = component<RigidBody>("Box");
        for (int i = 0; i < 30; ++i) {
            body.setVelocity({8, body.velocity().y});
            steps(1);
        }
        return 5 - object("Box").transform().position().y;
    };
    const float sticking = fallen(false);
    const float sliding = fallen(true);
    EXPECT_LT(sticking, 0.5f);
    EXPECT_GT(sliding, 1.6f) << "free fall for 0.6 s is about 1.8 units at g 9.81";
}

} // namespace
} // namespace bb::test
