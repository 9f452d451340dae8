#pragma once

#include "engine/core/EngineModule.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>

namespace bb {

class World;

/// Which way up the picture is shown. `AutoRotation` lets the device turn it between the
/// orientations whose auto-rotation flag is allowed.
enum class ScreenOrientation {
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation
};

/// Screen and application services: orientation and the four auto-rotation flags, screenshots
/// into the player's folder, quitting and opening web addresses. Reached in game code as
/// `Screen::of(world)` (or `world.module<Screen>()`).
///
/// Orientation is kept as state everywhere; only phones and tablets hand it to the platform
/// (SDL_HINT_ORIENTATIONS), since a desktop window has no way up.
class Screen : public EngineModule {
  public:
    /// Opens an address in the platform's browser; false with an error when it cannot.
    using UrlOpener = std::function<bool(const std::string& address, std::string& error)>;

    /// `userFolder` receives screenshots, taken through the world's render module; without one
    /// nothing is captured. Without a window (`windowed` false) no address is opened. Both
    /// leave a log line instead.
    Screen(World& world, std::filesystem::path userFolder, bool windowed);

    /// The world's screen services; a world built without the engine modules gets headless
    /// ones over the player's data folder.
    static Screen& of(World& world);

    ScreenOrientation orientation() const { return orientation_; }
    void setOrientation(ScreenOrientation orientation);
    /// Whether automatic rotation may turn the picture to `which` (one of the four fixed
    /// orientations). All four start allowed.
    bool autorotate(ScreenOrientation which) const;
    /// `AutoRotation` is not a flag of its own and is refused with a log line.
    void setAutorotate(ScreenOrientation which, bool allowed);
    /// Whether the orientation reaches the platform (phones and tablets); a desktop window
    /// has no way up, so there it is only kept as state.
    static bool orientationReachesThePlatform();
    /// The orientations the platform is told it may use, in SDL's words ("LandscapeLeft
    /// LandscapeRight"); empty when automatic rotation has no orientation left to use.
    std::string orientationHint() const;

    /// Saves what the next frame shows as `fileName` in the player's folder (".png" is added
    /// when missing). Names with a folder part are refused. Returns the file that will be
    /// written, or an empty path when nothing will be (no window, a refused name).
    std::filesystem::path captureScreenshot(const std::string& fileName);
    const std::filesystem::path& userFolder() const { return userFolder_; }

    /// Ends the application after this frame.
    void quit();
    /// Whether quitting closes anything the player can see go: false in a web page, which
    /// cannot close its own tab and would be left showing the last frame.
    static bool quitReachesThePlatform();

    /// Opens an http or https address in the browser. Any other address is refused with a log
    /// line naming it; without a window the address is only logged. True when it was handed
    /// to the platform and the platform took it.
    bool openUrl(const std::string& address);
    /// Replaces the platform's opener (tests, platforms with their own store links).
    void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }

  private:
    void applyHint() const;

    World& world_;
    std::filesystem::path userFolder_;
    bool windowed_;
    ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
    // Indexed by the four fixed orientations.
    std::array<bool, 4> autorotate_{true, true, true, true};
    UrlOpener opener_;
};

/// The name of an orientation, for log lines and reports ("LandscapeLeft").
const char* orientationName(ScreenOrientation orientation);

} // namespace bb
