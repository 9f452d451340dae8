#pragma once

#include "engine/platform/SdlInput.h"

#include <filesystem>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace bb {

class AppEvents;
class Input;

/// Whether the window should draw with SDL's software renderer rather than GL: true on a
/// desktop without a GPU, unless SDL's render-driver hint names a renderer.
bool preferSoftwareRenderer();

/// The game window and its renderer: resizable, high-DPI aware, vsync where the renderer has it.
/// F11 and Alt+Enter toggle fullscreen. It hands input events to Input (through SdlInput) and
/// application events to AppEvents.
class Window {
  public:
    static constexpr int defaultWidth = 1280, defaultHeight = 720;

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool open(const std::string& title, int width, int height, std::string& error);
    /// Whether presenting waits for the display (not so with the software renderer).
    bool vsync() const;
    /// The display's refresh rate in Hz; 60 when the display does not say.
    int refreshRate() const;
    static constexpr int fallbackRefreshRate = 60;
    /// The picture desktops show for the window; a log line if it cannot be read.
    void setIcon(const std::filesystem::path& picture);
    /// Where events go; either may be null.
    void attach(Input* input, AppEvents* events);
    /// Gamepads for the attached Input; `userMappings` may add mappings SDL lacks.
    void startControllers(const std::filesystem::path& userMappings);
    /// Handles every event waiting now.
    void pollEvents();
    /// Waits up to `milliseconds` for an event, then handles all that came: the loop sleeps
    /// here while the window is hidden instead of spinning.
    void waitEvents(int milliseconds);
    /// One event: window and application events here, the rest to Input.
    void handleEvent(const SDL_Event& event);
    /// Minimised, hidden or in the background: nothing to draw, no frames to run.
    bool sleeping() const { return hidden_ || background_; }
    void toggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    void present();
    bool closeRequested() const { return closeRequested_; }
    SDL_Window* sdlWindow() const { return window_; }
    /// For the drawing helper.
    SDL_Renderer* renderer() const { return renderer_; }

  private:
    void updateViewSize();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    Input* input_ = nullptr;
    AppEvents* events_ = nullptr;
    SdlInput sdlInput_;
    bool closeRequested_ = false;
    bool hidden_ = false;
    bool background_ = false;
    bool fullscreen_ = false;
};

} // namespace bb
