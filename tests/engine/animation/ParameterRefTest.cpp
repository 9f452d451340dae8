#include "game/OwnedParameter.h"

#include "tests/engine/animation/AnimationFixture.h"

namespace bb::test {

namespace {

std::string controllerWith(const std::string& parameters) {
    return R"({"parameters": )" + parameters + R"(,
      "layers": [{"name": "Base", "default": "Stand", "states": [{"name": "Stand"}]}]})";
}

} // namespace

// A swap to a controller without the parameters and back leaves the animator at the defaults,
// while a skipped write would leave the owner believing its value is still there.
TEST_F(AnimationTest, OwnedParameterWritesAgainAfterTheControllerIsRebuilt) {
    const std::string walking =
        R"([{"name": "Speed", "type": "float"}, {"name": "Grounded", "type": "bool"}])";
    data.write("animators/other.json", controllerWith(R"([{"name": "Speed", "type": "int"},
                                  {"name": "Grounded", "type": "int"}])"));
    data.write("animators/walking.json", controllerWith(walking));
    Animator& a = spawn(controllerWith(walking));
    std::string error;
    auto load = [&](const char* file) {
        auto controller = world->data().assets().load<AnimatorController>(file, error);
        EXPECT_TRUE(controller) << error;
        return controller;
    };
    const Asset<AnimatorController> first = a.controller();
    const Asset<AnimatorController> other = load("animators/other.json");
    const Asset<AnimatorController> walkingCopy = load("animators/walking.json");

    struct Case {
        const char* name;
        Asset<AnimatorController> back;
        bool forget;
    };
    for (const Case& c : {Case{"another controller", walkingCopy, false},
                          Case{"the same controller after forget", first, true}}) {
        a.setController(first);
        OwnedParameter speed("Speed");
        OwnedParameter grounded("Grounded");
        speed.setFloat(a, 1);
        grounded.setBool(a, true);
        a.setController(other);
        a.setController(c.back);
        ASSERT_FLOAT_EQ(a.getFloat("Speed"), 0) << c.name << ": the rebuild took the default";
        if (c.forget) {
            speed.forget();
            grounded.forget();
        }
        speed.setFloat(a, 1);
        grounded.setBool(a, true);
        EXPECT_FLOAT_EQ(a.getFloat("Speed"), 1) << c.name;
        EXPECT_TRUE(a.getBool("Grounded")) << c.name;
        speed.setFloat(a, 0.5f);
        EXPECT_FLOAT_EQ(a.getFloat("Speed"), 0.5f) << c.name << ": a new value";
    }
}

} // namespace bb::test
