/*
 * Turns the screen to landscape-left once at start, then narrows automatic rotation to that same
 * orientation.
 */
#include "game/menus/GameScreenOrientationControlScript.h"

#include "engine/core/Log.h"
#include "engine/screen/Screen.h"

namespace bb {

void GameScreenOrientationControlScript::describe(
    TypeBuilder<GameScreenOrientationControlScript>&) {}

void GameScreenOrientationControlScript::onStart() {
    Screen& screen = Screen::of(world());
    screen.setOrientation(ScreenOrientation::LandscapeLeft);
    // Setting the orientation does not by itself say which ways the device may turn to later, so
    // each of the four is given its own answer, and one stays allowed.
    screen.setAutorotate(ScreenOrientation::LandscapeRight, false);
    screen.setAutorotate(ScreenOrientation::Portrait, false);
    screen.setAutorotate(ScreenOrientation::PortraitUpsideDown, false);
    screen.setAutorotate(ScreenOrientation::LandscapeLeft, true);
    if (!Screen::orientationReachesThePlatform()) {
        Log::info("screen: landscape lock kept as a setting only; a desktop window does not turn");
    }
}

} // namespace bb
