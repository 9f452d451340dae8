#include "engine/render/Fonts.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <fontconfig/fontconfig.h>

namespace bb {

Fonts::Fonts(SDL_Renderer* renderer, std::size_t cacheCapacity)
    : renderer_(renderer), capacity_(std::max<std::size_t>(1, cacheCapacity)) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) {
        Log::line(std::string("fonts: cannot start the font library: ") + TTF_GetError());
    }
}

Fonts::~Fonts() {
    clearCache();
    for (auto& [key, f] : fonts_) {
        if (f != nullptr) {
            TTF_CloseFont(f);
        }
    }
    if (ttfReady_) {
        TTF_Quit();
    }
}

std::string Fonts::findFont(const std::string& pattern, std::string* family) {
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (query == nullptr) {
        return {};
    }
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    std::string file;
    if (match != nullptr) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch && value != nullptr) {
            file = reinterpret_cast<const char*>(value);
        }
        if (family != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch &&
            value != nullptr) {
            *family = reinterpret_cast<const char*>(value);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(query);
    return file;
}

void Fonts::useFontFiles(std::string regular, std::string bold) {
    clearCache();
    for (auto& [key, f] : fonts_) {
        if (f != nullptr) {
            TTF_CloseFont(f);
        }
    }
    fonts_.clear();
    regularFile_ = std::move(regular);
    boldFile_ = std::move(bold);
    located_ = true;
    reportedMissing_ = false;
}

void Fonts::locateFiles() {
    if (located_) {
        return;
    }
    located_ = true;
    std::string family;
    regularFile_ = findFont("DejaVu Sans", &family);
    if (!regularFile_.empty() && family.find("DejaVu Sans") == std::string::npos) {
        // Another font may lack Azerbaijani or Cyrillic letters, but some text beats none.
        Log::line("fonts: DejaVu Sans is not installed; using '" + family + "'");
    }
    boldFile_ = findFont("DejaVu Sans:bold");
}

TTF_Font* Fonts::font(int size, bool bold) {
    if (!ttfReady_) {
        return nullptr;
    }
    locateFiles();
    const auto key = std::make_pair(size, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second;
    }
    const std::string& file = bold && !boldFile_.empty() ? boldFile_ : regularFile_;
    TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), size);
    if (f == nullptr && bold && file != regularFile_ && !regularFile_.empty()) {
        f = TTF_OpenFont(regularFile_.c_str(), size);
    }
    if (f == nullptr && !reportedMissing_) {
        reportedMissing_ = true;
        Log::line(file.empty() ? std::string("fonts: no font found (DejaVu Sans); texts are not "
                                             "drawn")
                               : "fonts: cannot open '" + file + "': " + TTF_GetError() +
                                     "; texts are not drawn");
    }
    fonts_[key] = f;
    return f;
}

bool Fonts::available() {
    return font(16, false) != nullptr;
}

std::string Fonts::keyOf(std::string_view text, const TextStyle& style) {
    std::string key = std::to_string(style.size) + (style.bold ? "b" : "r") +
                      std::to_string(style.wrapWidth) + "a" +
                      std::to_string(static_cast<int>(style.align)) + "|";
    key.append(text);
    return key;
}

bool Fonts::isCached(std::string_view text, const TextStyle& style) const {
    return index_.contains(keyOf(text, style));
}

void Fonts::clearCache() {
    for (Entry& e : entries_) {
        if (e.texture != nullptr) {
            SDL_DestroyTexture(e.texture);
        }
    }
    entries_.clear();
    index_.clear();
}

const Fonts::Entry* Fonts::rendered(std::string_view text, const TextStyle& style) {
    if (text.empty() || style.size <= 0 || renderer_ == nullptr) {
        return nullptr;
    }
    std::string key = keyOf(text, style);
    if (auto it = index_.find(key); it != index_.end()) {
        entries_.splice(entries_.begin(), entries_, it->second);
        return &*it->second;
    }
    TTF_Font* f = font(std::min(style.size, 1000), style.bold);
    if (f == nullptr) {
        return nullptr;
    }
    TTF_SetFontWrappedAlign(f, style.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                               : style.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_LEFT);
    const std::string owned(text);
    // White, so that colour and alpha can be applied per draw.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(f, owned.c_str(), SDL_Color{255, 255, 255, 255},
                                       static_cast<Uint32>(std::max(0, style.wrapWidth)));
    if (surface == nullptr) {
        return nullptr;
    }
    Entry entry;
    entry.key = std::move(key);
    entry.width = surface->w;
    entry.height = surface->h;
    entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (entry.texture == nullptr) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    while (entries_.size() >= capacity_) {
        Entry& old = entries_.back();
        SDL_DestroyTexture(old.texture);
        index_.erase(old.key);
        entries_.pop_back();
    }
    entries_.push_front(std::move(entry));
    index_[entries_.front().key] = entries_.begin();
    return &entries_.front();
}

Vec2 Fonts::measure(std::string_view text, const TextStyle& style) {
    const Entry* e = rendered(text, style);
    return e == nullptr ? Vec2{}
                        : Vec2{static_cast<float>(e->width), static_cast<float>(e->height)};
}

Vec2 Fonts::draw(std::string_view text, Vec2 at, const TextStyle& style, Vec2 anchor) {
    if (style.color.a <= 0) {
        return {};
    }
    const Entry* e = rendered(text, style);
    if (e == nullptr) {
        return {};
    }
    SDL_SetTextureColorMod(e->texture, Color::byte(style.color.r), Color::byte(style.color.g),
                           Color::byte(style.color.b));
    SDL_SetTextureAlphaMod(e->texture, Color::byte(style.color.a));
    const SDL_FRect dst{std::round(at.x - anchor.x * static_cast<float>(e->width)),
                        std::round(at.y - anchor.y * static_cast<float>(e->height)),
                        static_cast<float>(e->width), static_cast<float>(e->height)};
    SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
    return {static_cast<float>(e->width), static_cast<float>(e->height)};
}

} // namespace bb
