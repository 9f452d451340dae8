/*
 * Keeps a world's orientation settings and handles requests for screenshots, quitting and web
 * pages. Construction and each accepted orientation change end in applyHint, which rebuilds the
 * complete SDL hint from the current state, so no setter has to patch it. Screenshots and quitting
 * are only requested here, from the render module and the world. A refused screenshot or address
 * leaves a log line and returns an empty path or false.
 */
#include "engine/screen/Screen.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/UserDir.h"
#include "engine/render/RenderModule.h"

#include <SDL.h>
#include <algorithm>
#include <cctype>
#include <system_error>

namespace bb {

namespace {

// This is also the order in which orientationHint lists the names. AutoRotation is left out
// because it has no flag.
constexpr std::array<ScreenOrientation, 4> fixedOrientations{
    ScreenOrientation::LandscapeLeft, ScreenOrientation::LandscapeRight,
    ScreenOrientation::Portrait, ScreenOrientation::PortraitUpsideDown};

bool sdlOpenUrl(const std::string& address, std::string& error) {
    if (SDL_OpenURL(address.c_str()) != 0) {
        // Copied at once, since a later SDL call may overwrite the message.
        error = SDL_GetError();
        return false;
    }
    return true;
}

// Only the text is lowered, so the prefix must be given in lower case. The unsigned char cast
// matters because std::tolower is undefined for negative values.
bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
               return lower == std::tolower(static_cast<unsigned char>(c));
           });
}

// Why the address is not opened, or "" when it may be. Only web pages: a file or custom
// scheme from bad data must not start arbitrary handlers on the player's machine.
std::string addressProblem(const std::string& address) {
    std::size_t rest = 0;
    if (startsWithNoCase(address, "https://")) {
        rest = 8;
    } else if (startsWithNoCase(address, "http://")) {
        rest = 7;
    } else {
        return "only http and https addresses are opened";
    }
    if (address.size() == rest || address[rest] == '/') {
        return "the address names no host";
    }
    const bool plain = std::all_of(address.begin(), address.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes above 0x7f pass, so an address with UTF-8 letters is not refused.
        return u > 0x20 && u != 0x7f;
    });
    if (!plain) {
        return "the address holds spaces or control characters";
    }
    return {};
}

} // namespace

// These names also go into the SDL orientation hint, so the four fixed ones must keep SDL's exact
// spelling.
const char* orientationName(ScreenOrientation orientation) {
    switch (orientation) {
    case ScreenOrientation::Portrait:
        return "Portrait";
    case ScreenOrientation::PortraitUpsideDown:
        return "PortraitUpsideDown";
    case ScreenOrientation::LandscapeLeft:
        return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight:
        return "LandscapeRight";
    case ScreenOrientation::AutoRotation:
        return "AutoRotation";
    }
    return "?";
}

Screen::Screen(World& world, std::filesystem::path userFolder, bool windowed)
    : world_(world), userFolder_(std::move(userFolder)), windowed_(windowed), opener_(sdlOpenUrl) {
    // Sends the starting orientation without waiting for a setter call.
    applyHint();
}

Screen& Screen::of(World& world) {
    if (Screen* screen = world.module<Screen>()) {
        return *screen;
    }
    auto screen = std::make_unique<Screen>(world, userDataDir(), false);
    // The reference is taken before the move, which leaves the unique_ptr empty.
    Screen& ref = *screen;
    world.addModule(std::move(screen));
    return ref;
}

void Screen::setOrientation(ScreenOrientation orientation) {
    orientation_ = orientation;
    applyHint();
}

bool Screen::autorotate(ScreenOrientation which) const {
    // The enum value is the array index: Portrait is 0, LandscapeRight 3, and AutoRotation, at 4,
    // falls outside. Reordering the enum would break this.
    const auto index = static_cast<std::size_t>(which);
    return index < autorotate_.size() && autorotate_[index];
}

void Screen::setAutorotate(ScreenOrientation which, bool allowed) {
    const auto index = static_cast<std::size_t>(which);
    if (index >= autorotate_.size()) {
        Log::line(std::string("screen: ") + orientationName(which) +
                  " has no auto-rotation flag; nothing changed");
        return;
    }
    autorotate_[index] = allowed;
    applyHint();
}

std::string Screen::orientationHint() const {
    // A fixed orientation ignores the flags; changes to them are stored and count once
    // AutoRotation is set.
    if (orientation_ != ScreenOrientation::AutoRotation) {
        return orientationName(orientation_);
    }
    std::string hint;
    for (ScreenOrientation o : fixedOrientations) {
        if (autorotate(o)) {
            if (!hint.empty()) {
                hint += ' ';
            }
            hint += orientationName(o);
        }
    }
    return hint;
}

bool Screen::orientationReachesThePlatform() {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    return true;
#else
    return false;
#endif
}

bool Screen::quitReachesThePlatform() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

void Screen::applyHint() const {
    if (orientationReachesThePlatform()) {
        SDL_SetHint(SDL_HINT_ORIENTATIONS, orientationHint().c_str());
    }
}

std::filesystem::path Screen::captureScreenshot(const std::string& fileName) {
    const std::filesystem::path name(fileName);
    // Only a bare name is accepted, so the file lands directly in the user folder. The backslash
    // is tested separately because path treats it as a separator only on Windows.
    if (fileName.empty() || name.has_parent_path() || name.is_absolute() || fileName == "." ||
        fileName == ".." || fileName.find('\\') != std::string::npos) {
        Log::line("screenshot '" + fileName + "': not a plain file name; nothing saved");
        return {};
    }
    std::filesystem::path file = userFolder_ / name;
    std::string extension = name.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Compared in lower case, so "Shot.PNG" stays as it is while "shot.jpg" becomes
    // "shot.jpg.png".
    if (extension != ".png") {
        file += ".png";
    }
    // Looked up before the folder is made, so a run without a renderer creates nothing on disk.
    RenderModule* render = world_.module<RenderModule>();
    if (render == nullptr) {
        Log::line("screenshot '" + file.filename().string() +
                  "': no window, nothing to capture; nothing saved");
        return {};
    }
    std::error_code ec;
    // A folder that already exists is not an error. The error_code overload reports failure
    // through ec instead of throwing.
    std::filesystem::create_directories(userFolder_, ec);
    if (ec) {
        Log::line("screenshot '" + file.string() + "': cannot make the folder: " + ec.message());
        return {};
    }
    // This is only a request, so the caller must not expect the file to exist yet when the path
    // comes back.
    render->requestScreenshot(file.string());
    return file;
}

void Screen::quit() {
    world_.requestQuit();
}

bool Screen::openUrl(const std::string& address) {
    // Checked before the window test, so a bad address is logged as refused even in a headless
    // run.
    if (std::string problem = addressProblem(address); !problem.empty()) {
        Log::line("open address '" + address + "': refused: " + problem);
        return false;
    }
    if (!windowed_) {
        Log::line("open address '" + address + "': no window; not opened");
        return false;
    }
    std::string error;
    // Calling an empty std::function would throw, so a missing opener is treated as a failed one,
    // with no error text.
    if (!opener_ || !opener_(address, error)) {
        Log::line("open address '" + address + "': the platform could not open it" +
                  (error.empty() ? "" : ": " + error));
        return false;
    }
    return true;
}

} // namespace bb
