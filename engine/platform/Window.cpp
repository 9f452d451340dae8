#include "engine/platform/Window.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/AppEvents.h"

#include <SDL.h>
#include <SDL_image.h>

namespace bb {

Window::~Window() {
    sdlInput_.closeControllers();
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

#if defined(__linux__) && !defined(__ANDROID__)
namespace {
bool gpuPresent() {
    std::error_code error;
    for (const auto& node : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (node.path().filename().string().starts_with("renderD")) {
            return true;
        }
    }
    return false;
}
} // namespace
#endif

bool preferSoftwareRenderer() {
#if defined(__linux__) && !defined(__ANDROID__)
    // Without a GPU, GL runs on a software driver: tens of MiB of driver code, and slower
    // than SDL's own software renderer. A renderer named in SDL's hint is the user's choice.
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return (chosen == nullptr || *chosen == '\0') && !gpuPresent();
#else
    return false;
#endif
}

bool Window::open(const std::string& title, int width, int height, std::string& error) {
    // Hints must be set before the video system starts.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // The mouse stays a mouse; touches come as fingers (their mouse copies are skipped).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    const bool software = preferSoftwareRenderer();
    if (software) {
        // Straight into the window's own framebuffer, with no GL context behind it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    if (!software) {
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (renderer_ == nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool Window::vsync() const {
    SDL_RendererInfo info;
    // The software renderer's vsync is simulated from a refresh rate that some displays do
    // not report, and then does not wait at all.
    return renderer_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
           (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    const int display = window_ == nullptr ? -1 : SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) {
        return fallbackRefreshRate;
    }
    return mode.refresh_rate;
}

void Window::setIcon(const std::filesystem::path& picture) {
    SDL_Surface* icon = IMG_Load(picture.c_str());
    if (icon == nullptr) {
        Log::line("window icon '" + picture.string() + "': " + IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void Window::attach(Input* input, AppEvents* events) {
    input_ = input;
    events_ = events;
    sdlInput_.attach(input, events);
    updateViewSize();
}

void Window::startControllers(const std::filesystem::path& userMappings) {
    sdlInput_.startControllers(userMappings);
}

void Window::updateViewSize() {
    if (input_ == nullptr || window_ == nullptr) {
        return;
    }
    // Mouse positions come in window points, not drawable pixels, on high-DPI screens too.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    input_->setViewSize(w, h);
}

void Window::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        handleEvent(e);
    }
}

void Window::waitEvents(int milliseconds) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, milliseconds) != 0) {
        handleEvent(e);
        pollEvents();
    }
}

void Window::toggleFullscreen() {
    const bool want = !fullscreen_;
    if (window_ != nullptr &&
        SDL_SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::line(std::string("window: cannot switch fullscreen: ") + SDL_GetError());
        return;
    }
    fullscreen_ = want;
    updateViewSize();
}

void Window::handleEvent(const SDL_Event& e) {
    auto post = [this](AppEvent event) {
        if (events_ != nullptr) {
            events_->post(event);
        }
    };
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        closeRequested_ = true;
        return;
    case SDL_APP_WILLENTERBACKGROUND:
        background_ = true;
        post(AppEvent::EnteredBackground);
        return;
    case SDL_APP_DIDENTERFOREGROUND:
        background_ = false;
        if (!hidden_) {
            post(AppEvent::EnteredForeground);
        }
        return;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys let go while another window has focus never report their release.
            sdlInput_.releaseAll();
            post(AppEvent::FocusLost);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            post(AppEvent::FocusGained);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            post(AppEvent::EnteredBackground);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            hidden_ = false;
            if (!background_) {
                post(AppEvent::EnteredForeground);
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            updateViewSize();
            break;
        default:
            break;
        }
        return;
    case SDL_KEYDOWN:
        if (e.key.repeat == 0) {
            const std::string key = SdlInput::keyName(e);
            if (key == "f11" || (key == "return" && (e.key.keysym.mod & KMOD_ALT) != 0)) {
                // The window's own keys; the game never sees them go down.
                toggleFullscreen();
                return;
            }
        }
        break;
    default:
        break;
    }
    sdlInput_.handleEvent(e);
}

void Window::present() {
    if (renderer_ == nullptr) {
        return;
    }
    // The drawing module cleared and drew the frame; a clear here would wipe it.
    SDL_RenderPresent(renderer_);
}

} // namespace bb
