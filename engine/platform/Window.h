#pragma once

#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace bb {

/// The game window and its renderer.
class Window {
  public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool open(const std::string& title, int width, int height, std::string& error);
    void pollEvents();
    void present();
    bool closeRequested() const { return closeRequested_; }
    SDL_Window* sdlWindow() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool closeRequested_ = false;
};

} // namespace bb
