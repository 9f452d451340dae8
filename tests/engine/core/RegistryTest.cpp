/*
 * Exercises the global Registry, which maps a name to a TypeInfo holding a component's fields,
 * operations and bases. Small component types describe themselves through TypeBuilder, and the
 * tests add them, look them up and use the entries on a live component. The registry outlives each
 * test, so what one test adds stays for the next, and a base has to be added before the types that
 * derive from it.
 */
#include "engine/core/Registry.h"

#include "engine/EngineSetup.h"
#include "engine/core/World.h"
#include "tests/support/TestData.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace bb::test {
namespace {

/// A base with a field, a parameterless operation and one taking a number.
class Dial : public Component {
  public:
    // Not described as a field, so the test can change it only through SetLevel or directly in
    // C++.
    float level = 0;
    int resets = 0;
    float speed = 0;
    void SetLevel(float v) { level = v; }
    void Reset() { ++resets; }
    static void describe(TypeBuilder<Dial>& t) {
        t.field("speed", &Dial::speed)
            .operation("SetLevel", &Dial::SetLevel)
            .operation("Reset", &Dial::Reset);
    }
};

/// Derives from Dial and declares a field of the same name as one of the base's.
class VolumeDial : public Dial {
  public:
    // Described under the name "speed" as well, so this type has two candidates for that name:
    // this member and the inherited Dial::speed.
    float ownSpeed = 0;
    static void describe(TypeBuilder<VolumeDial>& t) { t.field("speed", &VolumeDial::ownSpeed); }
};

/// Registered before its base, which is a mistake.
class Orphan : public Dial {};
// Left out of registerDials, because the order test needs it unknown when LateChild is first
// added.
class LateBase : public Component {
  public:
    int count = 0;
    static void describe(TypeBuilder<LateBase>& t) { t.field("count", &LateBase::count); }
};
class LateChild : public LateBase {};

void registerDials() {
    static const bool once = [] {
        Registry::global().add<Dial>("Dial");
        Registry::global().add<VolumeDial, Dial>("VolumeDial");
        return true;
    }();
    (void)once;
}

TEST(Registry, ANameIsNeverTakenOverAndAddingAKindAgainKeepsItsEntry) {
    registerDials();
    const TypeInfo* dial = Registry::global().find("Dial");
    ASSERT_NE(dial, nullptr);
    Registry::global().add<Dial>("Dial");
    EXPECT_EQ(Registry::global().find("Dial"), dial) << "live components point at the entry";
    // A different type under a taken name throws, where the same type above is accepted. The
    // refused add must not register LateBase either, as the next test relies on its absence.
    EXPECT_THROW(Registry::global().add<LateBase>("Dial"), std::logic_error);
    EXPECT_EQ(Registry::global().find("Dial"), dial);
}

TEST(Registry, AKindAddedBeforeItsBaseIsRefusedNamingBoth) {
    try {
        Registry::global().add<LateChild, LateBase>("LateChild");
        FAIL() << "registering a kind before its base must throw";
    } catch (const std::logic_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("'LateChild'"), std::string::npos) << message;
        // The base has no registered name at this point, so only its class name is looked for,
        // without quotes.
        EXPECT_NE(message.find("LateBase"), std::string::npos) << message;
    }
    EXPECT_EQ(Registry::global().find("LateChild"), nullptr) << "a refused kind is not kept";

    // The same add that threw above now succeeds, so the refusal left nothing behind that blocks a
    // second try.
    Registry::global().add<LateBase>("LateBase");
    Registry::global().add<LateChild, LateBase>("LateChild");
    const TypeInfo* child = Registry::global().find("LateChild");
    ASSERT_NE(child, nullptr);
    EXPECT_NE(child->field("count"), nullptr) << "with the base first, its fields pass down";
}

TEST(Registry, ADerivedKindFindsTheBaseOperationsOfBothFormsAndItsOwnFieldsWin) {
    registerDials();
    const TypeInfo* type = Registry::global().find("VolumeDial");
    ASSERT_NE(type, nullptr);
    // SetLevel takes a float and Reset takes nothing, so they are looked up by different methods.
    // Asking for either in the other form gives null.
    const ValueOperation* setLevel = type->valueOperation("SetLevel");
    const Operation* reset = type->operation("Reset");
    ASSERT_NE(setLevel, nullptr) << "an operation taking a number is inherited";
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(type->operation("SetLevel"), nullptr) << "the two forms stay apart";
    EXPECT_EQ(type->valueOperation("Reset"), nullptr);

    TestData data;
    World world(data.root());
    auto* dial = world.createObject("Dial").addComponent<VolumeDial>();
    ASSERT_EQ(dial->type(), type);
    (*setLevel)(*dial, 0.25f);
    (*reset)(*dial);
    EXPECT_EQ(dial->level, 0.25f);
    EXPECT_EQ(dial->resets, 1);

    Json value = 3.5;
    // The context needs a lookup from a string to an object; this one finds nothing, which is
    // enough for a plain number.
    LoadContext ctx{world.data(), [](const std::string&) { return nullptr; }};
    // The value 3.5 must land in ownSpeed. Had the inherited entry won, Dial::speed would hold it
    // and ownSpeed would stay 0.
    type->field("speed")->read(*dial, value, ctx);
    EXPECT_EQ(dial->ownSpeed, 3.5f) << "the derived kind's field of the same name is the one set";
    EXPECT_EQ(dial->speed, 0.0f);
}

TEST(Registry, EngineBaseKindsAreRegisteredUnplaceableAndPassOnTheirFields) {
    registerEngineComponents();
    struct Case {
        const char* base;
        const char* derived;
        const char* field;
    };
    for (const Case& c :
         {Case{"Collider", "BoxCollider", "isTrigger"},
          Case{"Collider", "ChainCollider", "slidesOnWalls"}, Case{"Graphic", "Image", "color"},
          Case{"Graphic", "Text", "raycastTarget"}, Case{"Selectable", "Button", "interactable"},
          Case{"Selectable", "Slider", "disabledSprite"}}) {
        SCOPED_TRACE(std::string(c.derived) + " from " + c.base);
        const TypeInfo* base = Registry::global().find(c.base);
        const TypeInfo* derived = Registry::global().find(c.derived);
        ASSERT_NE(base, nullptr);
        ASSERT_NE(derived, nullptr);
        // create is empty for a base kind and set for one that can be placed, so it is tested as a
        // condition.
        EXPECT_FALSE(base->create) << "a base kind is not placed on its own";
        EXPECT_TRUE(derived->create);
        EXPECT_NE(base->field(c.field), nullptr);
        EXPECT_NE(derived->field(c.field), nullptr);
        // bases lists the types a kind derives from, and the base's own type must be among them.
        EXPECT_NE(std::find(derived->bases.begin(), derived->bases.end(), base->type),
                  derived->bases.end())
            << "searches for the base find the derived kind";
    }
    EXPECT_NE(Registry::global().find("LocalisedLabel"), nullptr);
}

} // namespace
} // namespace bb::test
