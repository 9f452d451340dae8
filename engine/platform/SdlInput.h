#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace bb {

class AppEvents;
class Input;

/// Hands SDL's keyboard, gamepad, mouse and touch events to Input as key names, pad buttons
/// and axes, and pointer reports in reference pixels. Owns the opened game controllers.
class SdlInput {
  public:
    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Where events go; either may be null. The pad in use being unplugged is told to
    /// `events` as AppEvent::GamepadRemoved.
    void attach(Input* input, AppEvents* events);
    /// One event; those of other kinds are ignored.
    void handleEvent(const SDL_Event& event);
    /// Focus lost: every key, button and finger is let go (their releases will never come).
    void releaseAll();

    /// Starts SDL's game controllers (with the database SDL ships) and adds the mappings of
    /// `userMappings` if that file exists. Windowed runs only.
    void startControllers(const std::filesystem::path& userMappings);
    void closeControllers();

    /// The key name of a key event ("" for a key without one).
    static std::string keyName(const SDL_Event& event);

  private:
    int fingerSlot(std::int64_t device, std::int64_t finger, bool allocate);

    Input* input_ = nullptr;
    AppEvents* events_ = nullptr;
    std::map<std::pair<std::int64_t, std::int64_t>, int> fingers_;
    std::map<int, SDL_GameController*> pads_;
    bool controllersStarted_ = false;
    std::filesystem::path mappingsFile_;
};

} // namespace bb
