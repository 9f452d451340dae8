/*
 * Rules out both portrait orientations on start, then hands the choice to auto-rotation, and logs
 * a line where the platform cannot turn the picture.
 */
#include "game/menus/mainaspect.h"

#include "engine/core/Log.h"
#include "engine/screen/Screen.h"

namespace bb {

void mainaspect::describe(TypeBuilder<mainaspect>&) {}

void mainaspect::onStart() {
    Screen& screen = Screen::of(world());
    screen.setAutorotate(ScreenOrientation::Portrait, false);
    screen.setAutorotate(ScreenOrientation::PortraitUpsideDown, false);
    // Comes after the two exclusions, so portrait is already ruled out when turning begins.
    screen.setOrientation(ScreenOrientation::AutoRotation);
    if (!Screen::orientationReachesThePlatform()) {
        Log::info("screen: landscape turning kept as a setting only; a desktop window does not "
                  "turn");
    }
}

} // namespace bb
