#pragma once

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ChainCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsSetup.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/TestData.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace bb::test {

/// Writes every contact report and tap its object receives, as "Object enter Other".
class ContactRecorder : public Component {
  public:
    static std::vector<std::string>& journal() {
        static std::vector<std::string> lines;
        return lines;
    }
    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerExit(Collider& other) override { note("leave", other); }
    void onCollisionEnter(Collider& other) override { note("hit", other); }
    void onTapped() override { journal().push_back(gameObject().name() + " tapped"); }

  private:
    void note(const char* what, Collider& other) {
        journal().push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
    }
};

/// Code moving an object along x, the way a script steps it: y, z, turn and scale stay.
inline void setLocalX(GameObject& object, float x) {
    Vec3 at = object.transform().localPosition();
    at.x = x;
    object.transform().setLocalPosition(at);
}

inline std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

/// A world with the physics module over a throw-away data folder.
class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerPhysicsComponents();
        static const bool once = [] {
            Registry::global().add<ContactRecorder>("ContactRecorder");
            return true;
        }();
        (void)once;
        ContactRecorder::journal().clear();
    }

    /// Builds the world (after the test has written its data files) and loads the objects.
    World& load(const std::string& objects) {
        data.write("scene.json", R"({"objects": [)" + objects + "]}");
        world.reset(); // its teardown reports leaving to objects not yet gone
        journal().clear();
        world = std::make_unique<World>(data.root());
        installPhysics(*world);
        EXPECT_TRUE(loadScene(*world, "scene.json"));
        return *world;
    }
    PhysicsWorld& physics() { return *world->module<PhysicsWorld>(); }
    /// Runs whole frames of exactly one physics step each.
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            world->runFrame(Time::fixedDeltaTime);
        }
    }
    GameObject& object(const std::string& name) {
        GameObject* o = world->find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    template <class T> T& component(const std::string& name) {
        T* c = object(name).getComponent<T>();
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    LayerMask mask(std::initializer_list<const char*> names) const {
        LayerMask m;
        for (const char* n : names) {
            m.bits |= 1u << world->data().layers().index(n);
        }
        return m;
    }
    std::vector<std::string>& journal() { return ContactRecorder::journal(); }
    std::vector<std::string> takeJournal() {
        std::vector<std::string> lines;
        lines.swap(journal());
        return lines;
    }

    TestData data;
    std::unique_ptr<World> world;
};

} // namespace bb::test
