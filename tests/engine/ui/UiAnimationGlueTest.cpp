/*
 * Plays one clip on three interface widgets and checks the colours and alphas it leaves on them.
 * The UI components and their keyed colour types are registered first, then the widgets are
 * spawned with the clip, one frame is advanced and the components are read back. The shared
 * AnimationTest fixture supplies the spawning, the frames and the log.
 */
#include "engine/ui/UiAnimationGlue.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "tests/engine/animation/AnimationFixture.h"

namespace bb::test {
namespace {

// Interface pictures, texts and canvas groups take keyed colour and alpha like sprites do.
TEST_F(AnimationTest, ClipsKeyTheColourAndAlphaOfPicturesTextsAndCanvasGroups) {
    // Both registrations come before spawn, which needs the widget types and their animatable
    // properties.
    registerUiComponents();
    addUiColorTypes();
    const char* const fades = R"({"clips": {"fade": {"length": 1, "tracks": [
        {"path": "Picture", "property": "alpha",
         "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]},
        {"path": "Label", "property": "color",
         "keys": [{"time": 0, "value": [1, 0, 0]}, {"time": 1, "value": [0, 0, 1]}]},
        {"path": "Panel", "property": "alpha",
         "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]}},
        "layers": [{"name": "Base", "states": [{"name": "Fade", "motion": "fade"}]}]})";
    const char* const widgets = R"([
        {"name": "Picture", "components": [{"type": "Image", "color": [0.2, 0.4, 0.6, 1]}]},
        {"name": "Label", "components": [{"type": "Text", "text": "Hi", "color": [1, 1, 1, 0.5]}]},
        {"name": "Panel", "components": [{"type": "CanvasGroup"}, {"type": "Image"}]}])";
    // The keys blend linearly: at 0.25 the picture's alpha is 1 - 0.25 = 0.75. The time 1.5 lies
    // past the clip's length of 1 and expects the last keys' values, so the clip holds its end and
    // does not wrap.
    const struct {
        float at;
        float pictureAlpha, labelRed, labelBlue, panelAlpha;
    } rows[] = {{0.25f, 0.75f, 0.75f, 0.25f, 0.25f}, {1.5f, 0, 0, 1, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.at);
        spawn(fades, widgets);
        frame(row.at);
        GameObject& thing = *world->find("Thing");
        const Color picture = thing.findChild("Picture")->getComponent<Image>()->color();
        EXPECT_FLOAT_EQ(picture.a, row.pictureAlpha);
        EXPECT_FLOAT_EQ(picture.g, 0.4f) << "alpha alone leaves the colour";
        const Color label = thing.findChild("Label")->getComponent<Text>()->color();
        EXPECT_FLOAT_EQ(label.r, row.labelRed);
        EXPECT_FLOAT_EQ(label.b, row.labelBlue);
        EXPECT_FLOAT_EQ(label.a, 0.5f) << "three values leave the alpha";
        GameObject& panel = *thing.findChild("Panel");
        EXPECT_FLOAT_EQ(panel.getComponent<CanvasGroup>()->alpha(), row.panelAlpha);
        // Panel has two components with an alpha; the track drives the CanvasGroup, listed first,
        // and the Image stays at 1.
        EXPECT_FLOAT_EQ(panel.getComponent<Image>()->color().a, 1) << "the group, first, took it";
    }
    EXPECT_EQ(logLines({"colour can be keyed"}), 0);
}

} // namespace
} // namespace bb::test
