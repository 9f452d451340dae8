#pragma once

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiRect.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace bb::test {

/// Writes every pointer report it gets into one journal: "enter A", "down A #0", ...
class PointerLog : public Component, public PointerHandler {
  public:
    static std::vector<std::string>& journal() {
        static std::vector<std::string> lines;
        return lines;
    }
    void onPointerEnter(const UiPointerEvent&) override { note("enter"); }
    void onPointerExit(const UiPointerEvent&) override { note("exit"); }
    void onPointerDown(const UiPointerEvent& e) override { note("down", e.id); }
    void onPointerUp(const UiPointerEvent& e) override { note("up", e.id); }
    void onPointerClick(const UiPointerEvent& e) override { note("click", e.id); }

  private:
    void note(const std::string& what) { journal().push_back(what + " " + gameObject().name()); }
    void note(const std::string& what, int id) {
        journal().push_back(what + " " + gameObject().name() + " #" + std::to_string(id));
    }
};

/// The target of bindings: counts calls of "Hit", keeps the value of "Take(number)".
class Counter : public Component {
  public:
    int hits = 0;
    std::vector<float> taken;
    void Hit() { ++hits; }
    void Take(float v) { taken.push_back(v); }
    static void describe(TypeBuilder<Counter>& t) {
        t.operation("Hit", &Counter::Hit).operation("Take", &Counter::Take);
    }
};

inline void registerUiProbes() {
    static const bool once = [] {
        registerUiComponents();
        Registry::global().add<PointerLog>("PointerLog");
        Registry::global().add<Counter>("Counter");
        return true;
    }();
    (void)once;
    PointerLog::journal().clear();
}

/// A world with the interface module over a temporary data folder, and ways to feed it.
class UiTest : public ::testing::Test {
  protected:
    UiTest() {
        registerUiProbes();
        world_ = std::make_unique<World>(data.root());
        auto module = std::make_unique<UiModule>(*world_);
        ui_ = module.get();
        world_->addModule(std::move(module));
    }

    World& world() { return *world_; }
    UiModule& ui() { return *ui_; }

    /// Loads a scene from {"objects": [...]} text; fails the test with the loader's message.
    void scene(const std::string& json) {
        data.write("scene.json", json);
        std::string error;
        ASSERT_TRUE(world().loadSceneFile("scene.json", error)) << error;
    }
    void frame() { world().runFrame(frame60); }

    GameObject& object(const std::string& name) {
        GameObject* o = world().find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    template <class T> T& get(const std::string& name) {
        T* c = object(name).getComponent<T>();
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    Vec2 centre(const std::string& name) {
        return get<UiRect>(name).screenRect(ui().screenSize()).center();
    }

    void pointer(int id, UiPointerPhase phase, Vec2 at) { ui().addPointer({id, phase, at}); }
    void down(int id, Vec2 at) { pointer(id, UiPointerPhase::Down, at); }
    void up(int id, Vec2 at) { pointer(id, UiPointerPhase::Up, at); }
    void move(int id, Vec2 at) { pointer(id, UiPointerPhase::Move, at); }
    /// Down and up at one place, each in its own frame.
    void tap(int id, Vec2 at) {
        down(id, at);
        frame();
        up(id, at);
        frame();
    }
    std::vector<std::string>& journal() { return PointerLog::journal(); }

    TestData data;

  private:
    std::unique_ptr<World> world_;
    UiModule* ui_ = nullptr;
};

// Lists of objects are vectors: a braced list holding one Json value is an array to one
// compiler and a copy of that value to another.

/// A widget object for scene text: a UiRect at a reference position and size, plus
/// components and children.
inline Json widget(const std::string& name, Vec2 position, Vec2 size,
                   std::vector<Json> components = {}, const std::vector<Json>& children = {}) {
    Json rect = {{"type", "UiRect"},
                 {"anchoredPosition", {position.x, position.y}},
                 {"sizeDelta", {size.x, size.y}}};
    components.insert(components.begin(), rect);
    Json o = {{"name", name}, {"id", name}, {"components", components}};
    if (!children.empty()) {
        o["children"] = children;
    }
    return o;
}

/// A canvas root holding the given objects.
inline Json canvas(const std::string& name, const std::vector<Json>& children, int sortOrder = 0) {
    return {{"name", name},
            {"components", {{{"type", "Canvas"}, {"sortOrder", sortOrder}}}},
            {"children", children}};
}

inline std::string sceneOf(const std::vector<Json>& roots) {
    return Json{{"objects", roots}}.dump();
}

} // namespace bb::test
