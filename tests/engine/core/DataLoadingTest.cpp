/*
 * Checks how scene and template JSON becomes live objects, and how bad data is refused. The
 * fixture registers the component types and writes an asset and a Coin template; tests then write
 * a scene, load it into a World and inspect the components or the error text. The cases cover
 * references between objects, placements that override a template, operations called by name, and
 * failed loads, which must leave the world as it was.
 */
#include "Probe.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

class TextAsset {
  public:
    std::string path;
    // Keeps the reference text and never opens the file, so a test can see exactly which string
    // reached the asset loader.
    static std::shared_ptr<TextAsset> loadAsset(const AssetPath& p) {
        auto t = std::make_shared<TextAsset>();
        t->path = p.reference;
        return t;
    }
};

// Takes assets both as a single field and as a list, so the loader's two paths for asset fields
// are exercised. The names given in describe are the keys the JSON uses.
class AssetUser : public Component {
  public:
    Asset<TextAsset> note;
    std::vector<Asset<TextAsset>> notes;
    static void describe(TypeBuilder<AssetUser>& t) {
        t.field("note", &AssetUser::note).field("notes", &AssetUser::notes);
    }
};

class DataLoading : public ::testing::Test {
  protected:
    void SetUp() override {
        registerProbes();
        // The registry is shared by the whole process while SetUp runs before every test, so a
        // static initializer adds the type a single time.
        static const bool once = [] {
            Registry::global().add<AssetUser>("AssetUser");
            return true;
        }();
        (void)once;
        data.write("notes/a.txt", "a");
        data.write("resources/Coin.json", R"({"objects": [{"name": "Coin", "tag": "Coin",
            "components": [{"type": "Probe", "label": "coin", "count": 1}]}]})");
    }
    /// Loads a one-object scene; returns the loader's error or "" on success.
    std::string load(const std::string& objectJson) {
        // The text is pasted between the array's brackets, so a caller can pass several objects
        // separated by commas, as the duplicate id case does.
        data.write("s.json", R"({"objects": [)" + objectJson + "]}");
        // A new world for each call keeps objects and ids of an earlier case from affecting the
        // next one.
        World fresh(data.root());
        std::string error;
        fresh.loadSceneFile("s.json", error);
        return error;
    }
    TestData data;
};

TEST_F(DataLoading, FieldsOfEveryKindAreSetIncludingForwardReferences) {
    // P comes first and refers to q, w1 and w2, which are defined after it, so references can't be
    // resolved while the objects are still being read in file order.
    data.write("s.json", R"({"objects": [
        {"id": "p", "name": "P", "layer": "Enemies", "position": [1, 2], "scale": [-1, 1],
         "components": [{"type": "Probe", "label": "p", "count": 3, "speed": 2.5, "flag": true,
                         "target": "w2", "peer": "q", "waypoints": ["w1", "w2"], "spawn": "Coin",
                         "mask": ["Ground", "Player"]},
                        {"type": "AssetUser", "note": "notes/a.txt#part", "notes": ["notes/a.txt"]}]},
        {"id": "q", "name": "Q", "components": [{"type": "ProbeChild", "label": "q"}]},
        {"id": "w1", "name": "W1"}, {"id": "w2", "name": "W2"}]})");
    World world(data.root());
    ASSERT_TRUE(loadScene(world, "s.json"));
    GameObject* p = world.find("P");
    ASSERT_NE(p, nullptr);
    auto* probe = p->getComponent<Probe>();
    EXPECT_EQ(probe->count, 3);
    EXPECT_EQ(probe->speed, 2.5f);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->target.get(), world.find("W2"));
    // The data gives an object's id, but the field holds a component, so the loader has to look
    // one up on Q. Q carries a ProbeChild, which is found as a Probe.
    EXPECT_EQ(probe->peer.get(), world.find("Q")->getComponent<Probe>());
    ASSERT_EQ(probe->waypoints.size(), 2u);
    EXPECT_EQ(probe->waypoints[0].get(), world.find("W1"));
    EXPECT_EQ(probe->spawn.name, "Coin");
    // The two names in the mask set layers 1 and 3. Layer 2, which is P's own layer as checked
    // below, must stay out of it.
    EXPECT_TRUE(probe->mask.contains(3));
    EXPECT_TRUE(probe->mask.contains(1));
    EXPECT_FALSE(probe->mask.contains(2));
    EXPECT_EQ(p->layer(), 2);
    // The scene gives two numbers for the scale; the missing z becomes 1, not 0.
    EXPECT_EQ(p->transform().localScale(), (Vec3{-1, 1, 1}));
    auto* user = p->getComponent<AssetUser>();
    // The file on disk is notes/a.txt, so the part after '#' is left out when the file is looked
    // for but still handed to loadAsset.
    EXPECT_EQ(user->note->path, "notes/a.txt#part");
    EXPECT_EQ(user->notes.size(), 1u);
}

TEST_F(DataLoading, APlacedTemplateTakesOverridesAndKeepsTheRest) {
    data.write("s.json", R"({"objects": [
        {"id": "c", "template": "Coin", "name": "Coin7", "position": [4, 0],
         "components": [{"type": "Probe", "count": 5, "target": "x"}]},
        {"id": "x", "name": "X"}]})");
    World world(data.root());
    ASSERT_TRUE(loadScene(world, "s.json"));
    GameObject* coin = world.find("Coin7");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->tag(), "Coin");
    auto* probe = coin->getComponent<Probe>();
    // The label comes from the template and the count of 5 replaces its 1. The placement's Probe
    // entry is merged into the template's Probe, which is why one component remains.
    EXPECT_EQ(probe->label, "coin");
    EXPECT_EQ(probe->count, 5);
    EXPECT_EQ(probe->target.get(), world.find("X"));
    EXPECT_EQ(coin->components().size(), 1u);
}

TEST_F(DataLoading, TwoComponentsOfOneTypeStayTwoAndAPlacementOverridesThemInOrder) {
    data.write("resources/Pair.json", R"({"objects": [{"name": "Pair", "components": [
        {"type": "Probe", "label": "solid", "count": 1},
        {"type": "Probe", "label": "trigger", "count": 2}]}]})");
    // Placed entries are matched to the template's by type and then by position: the first Probe
    // changes "solid", the second "trigger", and the third has no partner and is added as a new
    // component.
    data.write("s.json", R"({"objects": [
        {"name": "Own", "components": [
            {"type": "Probe", "label": "first"}, {"type": "Probe", "label": "second"}]},
        {"template": "Pair", "name": "Placed", "components": [
            {"type": "Probe", "count": 10}, {"type": "Probe", "count": 20},
            {"type": "Probe", "label": "extra"}]}]})");
    World world(data.root());
    ASSERT_TRUE(loadScene(world, "s.json"));
    const auto own = world.find("Own")->getComponents<Probe>();
    ASSERT_EQ(own.size(), 2u) << "a solid and a trigger collider of one type, say";
    EXPECT_EQ(own[0]->label, "first");
    EXPECT_EQ(own[1]->label, "second");
    const auto placed = world.find("Placed")->getComponents<Probe>();
    ASSERT_EQ(placed.size(), 3u);
    // The placement gives no label for the first two, so seeing the template's labels beside the
    // new counts proves that the right component was changed.
    EXPECT_EQ(placed[0]->label, "solid");
    EXPECT_EQ(placed[0]->count, 10);
    EXPECT_EQ(placed[1]->label, "trigger");
    EXPECT_EQ(placed[1]->count, 20);
    EXPECT_EQ(placed[2]->label, "extra");
}

TEST_F(DataLoading, OperationsAreCalledByName) {
    World world(data.root());
    GameObject& o = world.createObject("O");
    o.addComponent<Probe>()->label = "o";
    // Drops whatever adding the component wrote, so that the operation's own line is all there is
    // to compare.
    Probe::journal().clear();
    EXPECT_TRUE(callOperation(o, "Ping", "test"));
    EXPECT_EQ(Probe::journal(), std::vector<std::string>{"ping o"});
    // An unknown name is reported by the return value and by a log line that quotes it; nothing is
    // thrown.
    EXPECT_FALSE(callOperation(o, "Pong", "test"));
    EXPECT_NE(Log::lines().back().find("'Pong'"), std::string::npos);
}

// One refused scene. The message is searched for inside the error, so a case may give just the end
// of it and leave out the file and object in front.
struct BadCase {
    const char* what;
    const char* object;
    const char* message;
};

TEST_F(DataLoading, BadDataIsRefusedWithFileObjectAndFieldAndNothingHalfLoads) {
    const BadCase cases[] = {
        {"unknown type", R"({"name": "A", "components": [{"type": "Nope"}]})",
         "s.json: object 'A': unknown component type 'Nope'"},
        {"unknown field", R"({"name": "A", "components": [{"type": "Probe", "colour": 1}]})",
         "s.json: object 'A': component 'Probe': unknown field 'colour'"},
        {"wrong type", R"({"name": "A", "components": [{"type": "Probe", "count": "three"}]})",
         "s.json: object 'A': component 'Probe': field 'count': expected a whole number"},
        {"dangling reference",
         R"({"name": "A", "components": [{"type": "Probe", "target": "ghost"}]})",
         "s.json: object 'A': component 'Probe': field 'target': no object with id 'ghost'"},
        {"reference without the component",
         R"({"id": "a", "name": "A", "components": [{"type": "Probe", "peer": "a2"}]}, {"id": "a2", "name": "B"})",
         "field 'peer': object 'B' has no component of the field's type"},
        {"unknown template field",
         R"({"name": "A", "components": [{"type": "Probe", "spawn": "Dragon"}]})",
         "s.json: object 'A': component 'Probe': field 'spawn': unknown template 'Dragon'"},
        {"unknown placed template", R"({"name": "A", "template": "Dragon"})",
         "s.json: object 'A': field 'template': unknown template 'Dragon'"},
        {"missing asset",
         R"({"name": "A", "components": [{"type": "AssetUser", "note": "notes/b.txt"}]})",
         "field 'note': no file 'notes/b.txt' in data/"},
        {"path leaving data",
         R"({"name": "A", "components": [{"type": "AssetUser", "note": "../secret.txt"}]})",
         "field 'note': path '../secret.txt' leaves data/"},
        {"absolute path",
         R"({"name": "A", "components": [{"type": "AssetUser", "notes": ["/etc/passwd"]}]})",
         "field 'notes': item 0: path '/etc/passwd' must be relative to data/"},
        {"unknown layer", R"({"name": "A", "layer": "Sky"})",
         "s.json: object 'A': field 'layer': unknown layer 'Sky'"},
        {"unknown object key", R"({"name": "A", "colour": "red"})",
         "s.json: object 'A': unknown key 'colour'"},
        {"duplicate id", R"({"id": "a", "name": "A"}, {"id": "a", "name": "B"})",
         "object 'B': field 'id': 'a' is used twice"},
    };
    for (const auto& c : cases) {
        const std::string error = load(c.object);
        EXPECT_NE(error.find(c.message), std::string::npos)
            << c.what << ": got \"" << error << "\"";
    }
    // The good object comes first, so a loader that created objects as it read them would leave
    // "Fine" behind when it reached the unknown type.
    data.write(
        "s.json",
        R"({"objects": [{"name": "Fine"}, {"name": "A", "components": [{"type": "Nope"}]}]})");
    World world(data.root());
    std::string error;
    EXPECT_FALSE(world.loadSceneFile("s.json", error));
    EXPECT_EQ(world.objectCount(), 0u) << "a refused file leaves nothing behind";
    // The array is never closed, so this fails in the JSON parser, before there is an object or
    // field to name. The message therefore carries the file alone.
    data.write("broken.json", "{\"objects\": [");
    EXPECT_FALSE(world.loadSceneFile("broken.json", error));
    EXPECT_NE(error.find("broken.json: not valid JSON"), std::string::npos) << error;
}

TEST_F(DataLoading, AFailedSceneLoadKeepsTheRunningScene) {
    data.write("good.json", R"({"objects": [{"name": "Good"}]})");
    // The file parses and its type and field exist, but 1.5 is not a whole number. The failure
    // thus comes late, while field values are being set, when a careless loader might already have
    // cleared the old scene.
    data.write(
        "bad.json",
        R"({"objects": [{"name": "Bad", "components": [{"type": "Probe", "count": 1.5}]}]})");
    World world(data.root());
    ASSERT_TRUE(loadScene(world, "good.json"));
    std::string error;
    EXPECT_FALSE(world.loadSceneFile("bad.json", error));
    EXPECT_NE(world.find("Good"), nullptr);
    EXPECT_EQ(world.find("Bad"), nullptr);
}

} // namespace
} // namespace bb::test
