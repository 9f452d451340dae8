#include "engine/render/ScaledCopies.h"

#include <iterator>

namespace bb {

namespace {
// Below this many bytes SDL's buffer comes from the heap and costs little.
constexpr int worthKeepingBytes = 128 * 1024;
} // namespace

ScaledCopies::~ScaledCopies() {
    for (auto& [key, entry] : entries_) {
        if (entry.scaled != nullptr) {
            SDL_DestroyTexture(entry.scaled);
        }
    }
}

SDL_Texture* ScaledCopies::find(SDL_Texture* texture, const SDL_Rect& src, int w, int h) {
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    // Only smoothing needs SDL's buffer.
    if (w <= 0 || h <= 0 || w * h * 4 < worthKeepingBytes || (w == src.w && h == src.h) ||
        SDL_GetTextureScaleMode(texture, &mode) != 0 || mode == SDL_ScaleModeNearest) {
        return nullptr;
    }
    const Key key{texture, src.x, src.y, src.w, src.h, w, h};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        // First seen: it may be a picture growing or shrinking, which would never repeat.
        entries_.emplace(key, Entry{});
        return nullptr;
    }
    Entry& entry = it->second;
    entry.asked = true;
    if (!entry.made) {
        entry.made = true; // a copy that cannot be made is not tried again each frame
        entry.scaled = make(texture, src, w, h);
    }
    return entry.scaled;
}

SDL_Texture* ScaledCopies::make(SDL_Texture* texture, const SDL_Rect& src, int w, int h) {
    SDL_Texture* scaled =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (scaled == nullptr) {
        return nullptr;
    }
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 r = 255;
    Uint8 g = 255;
    Uint8 b = 255;
    Uint8 a = 255;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    // The picture's own pixels, alpha and all: blending and tints apply when the copy is drawn.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    const bool drawn = SDL_SetRenderTarget(renderer_, scaled) == 0 &&
                       SDL_RenderCopy(renderer_, texture, &src, nullptr) == 0;
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    if (!drawn) {
        SDL_DestroyTexture(scaled);
        return nullptr;
    }
    SDL_SetTextureBlendMode(scaled, blend);
    return scaled;
}

void ScaledCopies::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.asked) {
            it->second.asked = false;
            ++it;
        } else {
            it = drop(it);
        }
    }
}

void ScaledCopies::forget(const SDL_Texture* texture) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        it = std::get<0>(it->first) == texture ? drop(it) : std::next(it);
    }
}

ScaledCopies::Entries::iterator ScaledCopies::drop(Entries::iterator it) {
    if (it->second.scaled != nullptr) {
        SDL_DestroyTexture(it->second.scaled);
    }
    return entries_.erase(it);
}

} // namespace bb
