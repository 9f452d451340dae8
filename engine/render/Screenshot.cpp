/*
 * Copies the renderer's current pixels into a temporary surface, makes them opaque and saves them
 * as a PNG. Once the surface exists, a failed step only clears the success flag and fills the
 * error text, so every path reaches the single place that frees it.
 */
#include "engine/render/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

namespace bb {

bool saveScreenshot(SDL_Renderer* renderer, const std::string& path, std::string& error) {
    int w = 0;
    int h = 0;
    if (renderer == nullptr || SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 ||
        h <= 0) {
        error = "screenshot '" + path + "': nothing to read";
        return false;
    }
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (shot == nullptr) {
        error = "screenshot '" + path + "': " + SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                   shot->pitch) == 0;
    if (!ok) {
        error = "screenshot '" + path + "': cannot read the screen: " + SDL_GetError();
    } else {
        // An offscreen target may keep partial alpha; a picture of the screen is opaque.
        for (int y = 0; y < h; ++y) {
            // Rows are stepped by pitch, because a surface row may be longer than w * 4 bytes.
            auto* row = static_cast<Uint8*>(shot->pixels) + y * shot->pitch;
            for (int x = 0; x < w; ++x) {
                // RGBA32 means byte order R, G, B, A on any platform, so alpha is the fourth byte.
                row[x * 4 + 3] = 255;
            }
        }
    }
    if (ok && IMG_SavePNG(shot, path.c_str()) != 0) {
        ok = false;
        error = "screenshot '" + path + "': cannot write the file: " + IMG_GetError();
    }
    SDL_FreeSurface(shot);
    return ok;
}

} // namespace bb
