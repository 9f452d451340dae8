/*
 * Checks how key, stick and gamepad button bindings are read from input.json, and what the input
 * module then reports to a game. A test writes a bindings text into its own data folder, builds a
 * world with the input module over it, feeds in raw events, runs a frame and only then asks for
 * axes, buttons and keys. Presses show as "down" for the one frame that takes them in, so the
 * frame calls between event and question matter. Bindings tables are compared as text. The log is
 * shared by the whole process, and several tests count its lines, so stray messages make them
 * fail.
 */
#include "engine/input/InputBindings.h"

#include "InputFixture.h"

#include <fstream>
#include <sstream>

namespace bb::test {
namespace {

class InputBindingsTest : public QuietLogTest {};

/// An input module over a data folder whose input.json holds `text` (none when null).
struct BoundInput {
    // The text must be on disk before the module is made, because the bindings are read, and
    // problems logged, before the first frame runs. The world owns the module; `input` is a plain
    // pointer, valid as long as the world is.
    explicit BoundInput(const char* text) {
        if (text != nullptr) {
            data.write("input.json", text);
        }
        world = std::make_unique<World>(data.root());
        world->addModule(std::make_unique<Input>(*world));
        input = world->module<Input>();
    }
    void frame() { world->runFrame(frame60); }
    // Declared before the world and so destroyed after it: the folder object outlives the world
    // built on its root.
    TestData data;
    std::unique_ptr<World> world;
    Input* input = nullptr;
};

// Flattens a table to text so that one comparison covers all of it and a failure shows both sides.
// An axis "Turn" with key a against d, no pad buttons, no stick and dead zone 0.25 reads "Turn
// -[a;][] +[d;][] stick none dz 0.25". The order of axes and keys counts as a difference.
std::string describe(const InputBindings& b) {
    std::ostringstream out;
    auto list = [&out](const auto& items, auto name) {
        out << "[";
        for (const auto& i : items) {
            out << name(i) << ";";
        }
        out << "]";
    };
    auto key = [](const std::string& k) { return k; };
    auto button = [](PadButton p) { return padButtonName(p); };
    for (const AxisBinding& a : b.axes) {
        out << a.name << " -";
        list(a.negativeKeys, key);
        list(a.negativeButtons, button);
        out << " +";
        list(a.positiveKeys, key);
        list(a.positiveButtons, button);
        out << " stick " << (a.stick ? padAxisName(*a.stick) : "none") << " dz " << a.deadZone
            << "\n";
    }
    // A button without bindings still gets its row, with empty brackets, so one that lost its
    // bindings shows up in the comparison.
    for (int i = 0; i < namedButtonCount; ++i) {
        out << namedButtonName(static_cast<NamedButton>(i)) << " ";
        list(b.buttons[static_cast<std::size_t>(i)], button);
        out << "\n";
    }
    for (const KeyBinding& k : b.keys) {
        out << k.name << " ";
        list(k.keys, key);
        out << "\n";
    }
    return out.str();
}

TEST_F(InputBindingsTest, TheGameDataBindsWhatTheBuiltInTableDoes) {
    InputBindings fromData;
    std::string error;
    // The game's own input.json and the built-in table have to be changed together, or the
    // comparison below fails.
    ASSERT_TRUE(loadInputBindings(std::filesystem::path(BLADEBOW_DATA_DIR) / "input.json",
                                  "input.json", fromData, error))
        << error;
    EXPECT_EQ(describe(fromData), describe(InputBindings::builtIn()));
}

TEST_F(InputBindingsTest, ARebindingAndASecondAxisComeFromData) {
    // "J" is upper case here and pressed as "j" below, so case in key names must not matter. What
    // an entry leaves out stays unbound: Horizontal lists no buttons, so d-pad left does nothing.
    BoundInput b(R"({
        "axes": {
            "Horizontal": {"negative_keys": ["J"], "positive_keys": ["l"], "stick": "right x"},
            "Vertical": {"negative_keys": ["w", "up"], "positive_keys": ["s"],
                         "negative_buttons": ["dpad up"], "positive_buttons": ["dpad down"],
                         "stick": "left y", "dead_zone": 0.25}
        },
        "buttons": {"AButton": ["east", "right shoulder"], "BButton": ["south"]}
    })");
    Input& in = *b.input;
    struct Case {
        const char* what;
        std::function<void(Input&)> act;
        float horizontal, vertical;
        std::vector<const char*> buttons; // held named buttons
    };
    // Past the dead zone a stick value is passed on unscaled: -0.3 with a dead zone of 0.25 reads
    // -0.3, not the 0.067 or so that stretching the remaining range would give. Down is the
    // positive direction of Vertical.
    const Case cases[] = {
        {"nothing", [](Input&) {}, 0, 0, {}},
        {"l", [](Input& i) { i.pressKey("l"); }, 1, 0, {}},
        {"j", [](Input& i) { i.pressKey("j"); }, -1, 0, {}},
        {"d is no longer bound", [](Input& i) { i.pressKey("d"); }, 0, 0, {}},
        {"the left arrow is no longer bound", [](Input& i) { i.pressKey("left"); }, 0, 0, {}},
        {"up", [](Input& i) { i.pressKey("up"); }, 0, -1, {}},
        {"s", [](Input& i) { i.pressKey("s"); }, 0, 1, {}},
        {"right stick", [](Input& i) { i.padAxis(0, PadAxis::RightX, 0.5f); }, 0.5f, 0, {}},
        {"left stick x is no longer bound",
         [](Input& i) { i.padAxis(0, PadAxis::LeftX, 0.9f); },
         0,
         0,
         {}},
        {"left stick y inside its dead zone",
         [](Input& i) { i.padAxis(0, PadAxis::LeftY, 0.24f); },
         0,
         0,
         {}},
        {"left stick y", [](Input& i) { i.padAxis(0, PadAxis::LeftY, -0.3f); }, 0, -0.3f, {}},
        {"d-pad down", [](Input& i) { i.padButton(0, PadButton::DpadDown, true); }, 0, 1, {}},
        {"d-pad left is no longer bound",
         [](Input& i) { i.padButton(0, PadButton::DpadLeft, true); },
         0,
         0,
         {}},
        {"east", [](Input& i) { i.padButton(0, PadButton::East, true); }, 0, 0, {"AButton"}},
        {"right shoulder",
         [](Input& i) { i.padButton(0, PadButton::RightShoulder, true); },
         0,
         0,
         {"AButton"}},
        {"south", [](Input& i) { i.padButton(0, PadButton::South, true); }, 0, 0, {"BButton"}},
        {"north is bound to nothing",
         [](Input& i) { i.padButton(0, PadButton::North, true); },
         0,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act(in);
        b.frame();
        EXPECT_FLOAT_EQ(in.axis("Horizontal"), c.horizontal);
        EXPECT_FLOAT_EQ(in.axis("Vertical"), c.vertical);
        for (const char* name : {"AButton", "BButton", "XButton", "YButton"}) {
            // Compares as std::string because == on two C strings would compare their addresses.
            const bool want = std::find_if(c.buttons.begin(), c.buttons.end(), [&](const char* n) {
                                  return std::string(n) == name;
                              }) != c.buttons.end();
            EXPECT_EQ(in.buttonHeld(name), want) << name;
        }
        // One Input serves all the cases, so keys, buttons and sticks are let go and a frame is
        // run before the next case; otherwise a stick left at 0.5 would spoil the zeros expected
        // later.
        in.releaseAll();
        b.frame();
    }
    // A stick counts as the device in use only where an axis reads it, past its dead zone.
    BoundInput fresh(R"({"axes": {"Vertical": {"stick": "left y", "dead_zone": 0.5}}})");
    // Left x is pushed fully, so only the lack of a binding keeps it from counting; left y is
    // bound, but 0.4 is inside its dead zone of 0.5.
    fresh.input->padAxis(0, PadAxis::LeftX, 1);
    fresh.input->padAxis(0, PadAxis::LeftY, 0.4f);
    fresh.frame();
    EXPECT_EQ(fresh.input->lastDevice(), InputDevice::None);
    fresh.input->padAxis(0, PadAxis::LeftY, 0.6f);
    fresh.frame();
    EXPECT_EQ(fresh.input->lastDevice(), InputDevice::Gamepad);
    // The streamed part is evaluated only on failure, so front() is not called on an empty log.
    EXPECT_TRUE(Log::lines().empty()) << Log::lines().front();
}

// A job's keys are rebound in data and read under the job's name, for the frame they go down.
TEST_F(InputBindingsTest, NamedKeysAreReadByTheirJobAndRebindInData) {
    BoundInput b(R"({"keys": {"Screenshot": ["p", "F12"]}})");
    Input& in = *b.input;
    struct Case {
        const char* press;
        bool down;
    };
    for (const Case& c : {Case{"p", true}, Case{"f12", true}, Case{"f2", false}}) {
        SCOPED_TRACE(c.press);
        in.pressKey(c.press);
        b.frame();
        EXPECT_EQ(in.boundKeyDown("Screenshot"), c.down);
        // keysDown lists keys whether bound or not, so f2 appears here although it does not
        // trigger the job.
        EXPECT_EQ(in.keysDown(), std::vector<std::string>{c.press});
        EXPECT_TRUE(in.anyKeyDown());
        b.frame();
        EXPECT_FALSE(in.boundKeyDown("Screenshot")) << "held, not gone down";
        EXPECT_TRUE(in.keysDown().empty());
        EXPECT_FALSE(in.anyKeyDown());
        // Needs no frame of its own: the next frame takes in this release together with the next
        // press.
        in.releaseKey(c.press);
    }
    // A job the file leaves out reads as never pressed, and says so once.
    in.pressKey("r");
    b.frame();
    EXPECT_FALSE(in.boundKeyDown("Reset"));
    EXPECT_FALSE(in.boundKeyDown("Reset"));
    // The count also shows that the loop above logged nothing, and it guards the index below.
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0], "input: no keys are bound to 'Reset' in input.json");
}

// Any pad button counts as a press in the frame it goes down, named or not; holding does not.
TEST_F(InputBindingsTest, AnyGamepadButtonGoesDownOnceWhetherNamedOrNot) {
    // With no file the built-in bindings apply; the messages this logs are not checked here.
    BoundInput b(nullptr);
    Input& in = *b.input;
    b.frame();
    EXPECT_FALSE(in.anyGamepadButtonDown());
    for (PadButton button : {PadButton::Start, PadButton::South, PadButton::LeftShoulder}) {
        SCOPED_TRACE(padButtonName(button));
        in.padButton(0, button, true);
        b.frame();
        EXPECT_TRUE(in.anyGamepadButtonDown());
        in.padButton(0, button, true); // the same report again changes nothing
        b.frame();
        EXPECT_FALSE(in.anyGamepadButtonDown());
        in.padButton(0, button, false);
        b.frame();
        EXPECT_FALSE(in.anyGamepadButtonDown());
    }
    in.setScriptButton(NamedButton::XButton, true);
    b.frame();
    EXPECT_TRUE(in.anyGamepadButtonDown()) << "a scripted button is a gamepad press too";
}

TEST_F(InputBindingsTest, ABrokenFileIsRefusedNamingFileAndFieldAndTheBuiltInTableHolds) {
    struct Case {
        const char* text; // null: no file
        const char* says;
    };
    // Positions in the messages count from 0, so "f99", second in its list, is [1]. A misspelt
    // field such as "positive_key" is an error rather than being skipped, and one bad entry
    // refuses the whole file even when its neighbours are good.
    const Case cases[] = {
        {nullptr, "input.json: cannot read the input bindings"},
        {"{\"axes\": {", "input.json: not valid JSON"},
        {"[]", "input.json: expected an object"},
        {R"({"actions": {}})", "input.json: field 'actions': unknown field"},
        {R"({"keys": []})", "field 'keys': expected an object of named keys"},
        {R"({"keys": {"": ["f2"]}})", "field 'keys': a key binding has an empty name"},
        {R"({"keys": {"Screenshot": "f2"}})",
         "field 'keys.Screenshot': expected a list of key names"},
        {R"({"keys": {"Screenshot": ["f2", "f99"]}})",
         "field 'keys.Screenshot[1]': unknown key name \"f99\""},
        {R"({"axes": []})", "input.json: field 'axes': expected an object"},
        {R"({"axes": {"Horizontal": []}})", "field 'axes.Horizontal': expected an object"},
        {R"({"axes": {"Horizontal": {"dead_zone": 1.5}}})",
         "field 'axes.Horizontal.dead_zone': expected a number from 0 up to 1, not 1.5"},
        {R"({"axes": {"Horizontal": {"dead_zone": "small"}}})",
         "field 'axes.Horizontal.dead_zone'"},
        {R"({"axes": {"Horizontal": {"positive_keys": ["d", "dee"]}}})",
         "field 'axes.Horizontal.positive_keys[1]': unknown key name \"dee\""},
        {R"({"axes": {"Horizontal": {"positive_keys": "d"}}})",
         "field 'axes.Horizontal.positive_keys': expected a list of key names"},
        {R"({"axes": {"Horizontal": {"negative_keys": [4]}}})",
         "field 'axes.Horizontal.negative_keys[0]': expected a key name"},
        {R"({"axes": {"Horizontal": {"negative_buttons": ["dpad west"]}}})",
         "field 'axes.Horizontal.negative_buttons[0]': unknown gamepad button \"dpad west\""},
        {R"({"axes": {"Horizontal": {"stick": "middle"}}})",
         "field 'axes.Horizontal.stick': unknown gamepad axis \"middle\""},
        {R"({"axes": {"Horizontal": {"positive_key": ["d"]}}})",
         "field 'axes.Horizontal.positive_key': unknown field"},
        {R"({"axes": {"": {}}})", "field 'axes': an axis has an empty name"},
        {R"({"buttons": {"ZButton": ["south"]}})", "field 'buttons.ZButton': unknown button"},
        {R"({"buttons": {"AButton": "south"}})",
         "field 'buttons.AButton': expected a list of gamepad buttons"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "no file");
        // The fixture clears the log once per test, but each pass expects exactly two lines of its
        // own.
        Log::clear();
        BoundInput b(c.text);
        ASSERT_EQ(Log::lines().size(), 2u);
        EXPECT_NE(Log::lines()[0].find(c.says), std::string::npos) << Log::lines()[0];
        EXPECT_EQ(Log::lines()[1],
                  "input: input.json not used; playing with the built-in bindings");
        // Nothing read before the error may remain in the table in use.
        EXPECT_EQ(describe(b.input->bindings()), describe(InputBindings::builtIn()));
        // And it plays: keys, stick and face buttons as always.
        b.input->pressKey("d");
        b.input->padButton(0, PadButton::North, true);
        b.frame();
        EXPECT_EQ(b.input->axis("Horizontal"), 1.0f);
        EXPECT_TRUE(b.input->buttonDown("YButton"));
    }
    // A refused text leaves what the caller had.
    InputBindings kept = InputBindings::builtIn();
    // With its axes emptied, the table differs from the built-in one, so both a half-read Vertical
    // and a reset to the built-in bindings would be noticed.
    kept.axes.clear();
    std::string error;
    EXPECT_FALSE(
        parseInputBindings(R"({"axes": {"Vertical": {"stick": 1}}})", "x.json", kept, error));
    EXPECT_TRUE(kept.axes.empty());
    // rfind with position 0 can match only at the start, so this checks that the error begins with
    // the name passed in.
    EXPECT_EQ(error.rfind("x.json: field 'axes.Vertical.stick'", 0), 0u) << error;
}

} // namespace
} // namespace bb::test
