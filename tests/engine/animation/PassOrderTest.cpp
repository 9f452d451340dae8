#include "AnimationFixture.h"

namespace bb::test {
namespace {

/// Journals its object's name on "Tick"; its other operations act on the object named by
/// `target`, standing in for game code run by an animation event.
class PassProbe : public Component {
  public:
    std::string target;
    Asset<AnimatorController> made;

    // Found while every object is awake: the searches skip inactive ones.
    void onStart() override { other_ = world().find(target); }

    void Tick() { EventProbe::journal().push_back(gameObject().name()); }
    void Wake() { other().setActive(true); }
    void Sleep() { other().setActive(false); }
    void Blink() {
        other().setActive(false);
        other().setActive(true);
    }
    /// Journals the target's normalised time.
    void Read() {
        EventProbe::journal().push_back(
            std::to_string(other().getComponent<Animator>()->normalizedTime()));
    }
    void Make() {
        if (world().find(target) != nullptr) {
            return;
        }
        GameObject& object = world().createObject(target);
        object.addComponent<Animator>()->setController(made);
        object.addComponent<PassProbe>();
    }

    static void describe(TypeBuilder<PassProbe>& t) {
        t.field("target", &PassProbe::target)
            .field("made", &PassProbe::made)
            .operation("Tick", &PassProbe::Tick)
            .operation("Wake", &PassProbe::Wake)
            .operation("Sleep", &PassProbe::Sleep)
            .operation("Blink", &PassProbe::Blink)
            .operation("Read", &PassProbe::Read)
            .operation("Make", &PassProbe::Make);
    }

  private:
    GameObject& other() {
        EXPECT_TRUE(other_) << "no '" << target << "' in the scene";
        return *other_;
    }
    Ref<GameObject> other_;
};

class PassOrder : public AnimationTest {
  protected:
    void SetUp() override {
        AnimationTest::SetUp();
        static const bool once = [] {
            Registry::global().add<PassProbe>("PassProbe");
            return true;
        }();
        (void)once;
        // One-second loops: a frame of one second ticks every animator that advances once.
        data.write("animators/ticker.json", R"({"clips": {"loop": {"length": 1, "loop": true}},
          "layers": [{"states": [{"name": "Loop", "motion": "loop",
                                  "events": [{"time": 0, "call": "Tick"}]}]}]})");
    }

    /// A scene of ticking objects in the given order; "Actor" also calls `call` half-way
    /// through each pass, on the object named "Target". The others play `others`.
    void build(const std::vector<std::string>& order, const std::string& call,
               const std::string& others = "ticker") {
        data.write("animators/actor.json", R"({"clips": {"loop": {"length": 1, "loop": true}},
          "layers": [{"states": [{"name": "Loop", "motion": "loop",
            "events": [{"time": 0, "call": "Tick"}, {"time": 0.5, "call": ")" +
                                               call + R"("}]}]}]})");
        std::string objects;
        for (const std::string& name : order) {
            const std::string controller = name == "Actor" ? "actor" : others;
            objects += std::string(objects.empty() ? "" : ",") + R"({"name": ")" + name +
                       R"(", "components": [{"type": "Animator", "controller": "animators/)" +
                       controller + R"(.json"}, {"type": "PassProbe", "target": "Target",
                        "made": "animators/ticker.json"}]})";
        }
        data.write("scene.json", R"({"objects": [)" + objects + "]}");
        world = std::make_unique<World>(data.root());
        world->addModule(std::make_unique<AnimationModule>(*world));
        ASSERT_TRUE(loadScene(*world, "scene.json"));
        frame(0); // every animator starts
    }
};

TEST_F(PassOrder, AnimatorsChangedByAnEventDuringThePassKeepTheOrderAndTheFrameOfToday) {
    const struct {
        const char* name;
        std::vector<std::string> order;
        const char* call;
        /// Whether Target (started already) is asleep when the frames begin.
        bool asleep;
        std::vector<std::vector<std::string>> ticks; // per frame
    } rows[] = {
        {"woken after its turn came: from the next frame, in creation order",
         {"Target", "Actor", "Last"},
         "Wake",
         true,
         {{"Actor", "Last"}, {"Target", "Actor", "Last"}}},
        {"woken before its turn: still not in this frame's pass",
         {"Actor", "Target", "Last"},
         "Wake",
         true,
         {{"Actor", "Last"}, {"Actor", "Target", "Last"}}},
        {"put to sleep before its turn: skipped at once",
         {"Actor", "Target", "Last"},
         "Sleep",
         false,
         {{"Actor", "Last"}, {"Actor", "Last"}}},
        {"put to sleep and woken before its turn: advances, restarted",
         {"Actor", "Target", "Last"},
         "Blink",
         false,
         {{"Actor", "Target", "Last"}, {"Actor", "Target", "Last"}}},
        {"made during the pass: from the next frame, after the others",
         {"Actor", "Last"},
         "Make",
         false,
         {{"Actor", "Last"}, {"Actor", "Last", "Target"}, {"Actor", "Last", "Target"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        build(row.order, row.call);
        if (row.asleep) {
            world->find("Target")->setActive(false);
        }
        journal().clear();
        for (std::size_t i = 0; i < row.ticks.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            frame(1.0f);
            EXPECT_EQ(journal(), row.ticks[i]);
            journal().clear();
        }
    }
}

TEST_F(PassOrder, AnEventReadsTheTimeOfAQuietAnimatorAsOfItsTurnInThePass) {
    // No event and no sprite: nothing but a read makes the pass look at it again.
    data.write("animators/still.json", R"({"clips": {"loop": {"length": 1, "loop": true}},
      "layers": [{"states": [{"name": "Loop", "motion": "loop"}]}]})");
    const struct {
        std::vector<std::string> order;
        const char* read;
    } rows[] = {
        {{"Actor", "Target"}, "0.500000"}, // its turn in the third frame is still to come
        {{"Target", "Actor"}, "0.750000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.read);
        build(row.order, "Read", "still");
        journal().clear();
        frames(4, 0.25f); // Actor reads in the third
        EXPECT_EQ(journal(), (std::vector<std::string>{"Actor", row.read}));
        EXPECT_EQ(world->find("Target")->getComponent<Animator>()->normalizedTime(), 1.0f);
    }
}

} // namespace
} // namespace bb::test
