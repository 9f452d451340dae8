#pragma once

#include <string>

struct SDL_Renderer;

namespace bb {

/// Reads what the renderer has drawn so far this frame and writes it as a PNG. False with an
/// error naming the file when it cannot.
bool saveScreenshot(SDL_Renderer* renderer, const std::string& path, std::string& error);

} // namespace bb
