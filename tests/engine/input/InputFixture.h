#pragma once

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/AppEvents.h"
#include "tests/support/TestData.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace bb::test {

/// Keeps the log to itself: a test reads what was logged, the terminal stays quiet.
class QuietLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override { Log::setEcho(true); }
};

/// Writes one line per physics step ("step ...") and per frame ("frame ...") with what a
/// probe function reads from the input.
class InputLog : public Component {
  public:
    std::function<std::string(const Input&)> probe;
    std::vector<std::string> lines;
    void fixedUpdate() override { lines.push_back("step " + probe(*world().module<Input>())); }
    void update() override { lines.push_back("frame " + probe(*world().module<Input>())); }
};

/// The whole input state a game could see in one frame, as text: keys the game uses, the
/// axis, the four buttons and the pointer reports.
inline std::string frameState(const Input& in) {
    std::string s;
    for (const char* key : {"a", "d", "space", "escape", "f", "e", "f2", "r", "left", "right"}) {
        if (in.keyHeld(key) || in.keyDown(key) || in.keyUp(key)) {
            s += std::string(key) + (in.keyDown(key) ? "v" : "") + (in.keyHeld(key) ? "=" : "") +
                 (in.keyUp(key) ? "^" : "") + " ";
        }
    }
    char axis[32];
    std::snprintf(axis, sizeof axis, "h%.3f ", static_cast<double>(in.axis("Horizontal")));
    s += axis;
    for (int b = 0; b < namedButtonCount; ++b) {
        const auto button = static_cast<NamedButton>(b);
        if (in.buttonHeld(button) || in.buttonDown(button) || in.buttonUp(button)) {
            s += std::string(namedButtonName(button)) + (in.buttonDown(button) ? "v" : "") +
                 (in.buttonHeld(button) ? "=" : "") + (in.buttonUp(button) ? "^" : "") + " ";
        }
    }
    for (const auto& p : in.pointerEvents()) {
        char text[80];
        std::snprintf(text, sizeof text, "p%d:%s@%.1f,%.1f ", p.id, pointerPhaseName(p.phase),
                      static_cast<double>(p.position.x), static_cast<double>(p.position.y));
        s += text;
    }
    return s;
}

/// A world with the input and application-event modules over a throw-away data folder that
/// holds the game's input bindings.
class InputWorld {
  public:
    InputWorld() : world(withGameBindings(data)) {
        world.addModule(std::make_unique<AppEvents>(&world));
        world.addModule(std::make_unique<Input>(world));
        input = world.module<Input>();
        events = world.module<AppEvents>();
    }
    InputLog& log(std::function<std::string(const Input&)> probe = frameState) {
        auto* l = world.createObject("InputLog").addComponent<InputLog>();
        l->probe = std::move(probe);
        return *l;
    }
    void frame(float seconds = frame60) { world.runFrame(seconds); }

    static std::filesystem::path withGameBindings(const TestData& folder) {
        std::ifstream in(std::filesystem::path(BLADEBOW_DATA_DIR) / Input::bindingsFile);
        std::stringstream text;
        text << in.rdbuf();
        folder.write(Input::bindingsFile, text.str());
        return folder.root();
    }

    TestData data;
    World world;
    Input* input = nullptr;
    AppEvents* events = nullptr;
};

inline std::size_t countLogLines(const std::string& part) {
    std::size_t n = 0;
    for (const auto& line : Log::lines()) {
        n += line.find(part) != std::string::npos ? 1 : 0;
    }
    return n;
}

} // namespace bb::test
