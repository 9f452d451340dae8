#include "tests/engine/animation/AnimationFixture.h"

namespace bb::test {

namespace {

std::string controllerWith(const std::string& parameters) {
    return R"({"parameters": )" + parameters + R"(,
      "layers": [{"name": "Base", "default": "Stand", "states": [{"name": "Stand"}]}]})";
}

} // namespace

// A swap to a controller with other parameters and back leaves the animator at the defaults:
// a parameter looked up once still writes there, to the right place in each controller.
TEST_F(AnimationTest, AParameterLookedUpOnceWritesAgainAfterTheControllerIsRebuilt) {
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
    };
    for (const Case& c :
         {Case{"another controller", walkingCopy}, Case{"the same controller", first}}) {
        a.setController(first);
        Animator::ParameterRef speed("Speed");
        Animator::ParameterRef grounded("Grounded");
        a.setFloat(speed, 1);
        a.setBool(grounded, true);
        a.setController(other);
        a.setFloat(speed, 2); // an int there: ignored, as by name
        a.setController(c.back);
        ASSERT_FLOAT_EQ(a.getFloat("Speed"), 0) << c.name << ": the rebuild took the default";
        a.setFloat(speed, 1);
        a.setBool(grounded, true);
        EXPECT_FLOAT_EQ(a.getFloat("Speed"), 1) << c.name;
        EXPECT_TRUE(a.getBool("Grounded")) << c.name;
        a.setFloat(speed, 0.5f);
        EXPECT_FLOAT_EQ(a.getFloat("Speed"), 0.5f) << c.name << ": a new value";
    }
    // Where the parameter stands elsewhere in another controller, it is written there.
    data.write("animators/reordered.json",
               controllerWith(
                   R"([{"name": "Extra", "type": "float"}, {"name": "Speed", "type": "float"}])"));
    Animator::ParameterRef speed("Speed");
    a.setFloat(speed, 1);
    a.setController(load("animators/reordered.json"));
    a.setFloat(speed, 3);
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 3);
    EXPECT_FLOAT_EQ(a.getFloat("Extra"), 0);
}

} // namespace bb::test
