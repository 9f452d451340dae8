/*
 * Opens fonts per size and weight, renders strings into textures and draws them at whole pixels.
 * Drawing and measuring share one lookup, which finds a string by its key or renders it and puts
 * it at the front of a list. The index maps a key to its list node, so the list and the index have
 * to change together. Fonts and textures are owned here and freed when the font files change or
 * the object goes. The renderer is borrowed and has to outlive the object, because its textures
 * are destroyed here.
 */
#include "engine/render/Fonts.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>

namespace bb {

namespace {
// Decodes the UTF-8 sequence at `i` and steps past it; a broken byte reads as U+FFFD.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
    // The caller makes sure that i is inside the text. The top bits of the lead byte tell how many
    // bytes follow: 0xC3 shifted right by 5 is 6, so one follows. A byte that fits no pattern,
    // such as a stray continuation byte, gives -1.
    const auto lead = static_cast<unsigned char>(text[i++]);
    const int extra = lead < 0x80         ? 0
                      : (lead >> 5) == 6  ? 1
                      : (lead >> 4) == 14 ? 2
                      : (lead >> 3) == 30 ? 3
                                          : -1;
    if (extra < 0) {
        return 0xFFFD;
    }
    // The mask drops the length bits of the lead byte. For 0xC3 0xA4 it is 0x1F, which leaves 3,
    // and the loop makes 3 * 64 + 0x24 = 0xE4.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so decoding goes on from it and a good
        // letter after a cut sequence is kept.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) >> 6) != 2) {
            return 0xFFFD;
        }
        c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return c;
}
} // namespace

// One entry has to fit: with a capacity of 0 the eviction loop in rendered would pop from an empty
// list.
Fonts::Fonts(SDL_Renderer* renderer, std::size_t cacheCapacity)
    : renderer_(renderer), capacity_(std::max<std::size_t>(1, cacheCapacity)) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) {
        Log::line(std::string("fonts: cannot start the font library: ") + TTF_GetError());
    }
}

Fonts::~Fonts() {
    // Fonts have to be closed while the library still runs, hence before TTF_Quit.
    closeFonts();
    if (ttfReady_) {
        TTF_Quit();
    }
}

void Fonts::closeFonts() {
    // The cached strings go too: their keys do not name the font file they were rendered with.
    clearCache();
    for (auto& [key, f] : fonts_) {
        if (f != nullptr) {
            TTF_CloseFont(f);
        }
    }
    fonts_.clear();
}

void Fonts::useFontFiles(std::string regular, std::string bold) {
    closeFonts();
    regularFile_ = std::move(regular);
    boldFile_ = std::move(bold);
    reportedMissing_ = false;
}

void Fonts::useDataFonts(const std::string& dataRoot) {
    useFontFiles(dataRoot + "/" + regularFile, dataRoot + "/" + boldFile);
}

TTF_Font* Fonts::font(int size, bool bold) {
    if (!ttfReady_) {
        return nullptr;
    }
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
        Log::line(file.empty() ? std::string("fonts: no font file given; texts are not drawn")
                               : "fonts: cannot open '" + file + "': " + TTF_GetError() +
                                     "; texts are not drawn");
    }
    // A null font is stored as well, so a failed open is not tried again for this size and weight
    // until the font files are set anew.
    fonts_[key] = f;
    return f;
}

std::u32string Fonts::missingGlyphs(std::string_view text, bool bold) {
    TTF_Font* f = font(16, bold);
    std::u32string missing;
    if (f == nullptr) {
        return missing;
    }
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = nextCodePoint(text, i);
        // U+FFFD stands for bytes that are not UTF-8: no font has the letter meant.
        const bool lacking = c == 0xFFFD || TTF_GlyphIsProvided32(f, static_cast<Uint32>(c)) == 0;
        if (c >= 0x20 && lacking && missing.find(c) == std::u32string::npos) {
            missing.push_back(c);
        }
    }
    return missing;
}

bool Fonts::available() {
    return font(16, false) != nullptr;
}

std::string Fonts::keyOf(std::string_view text, const TextStyle& style) {
    // Colour is left out because draw applies it later. The text Hi in the default style gives
    // 32r0a0|Hi.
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
    if (text.empty() || style.size <= 0) {
        return nullptr;
    }
    std::string key = keyOf(text, style);
    if (auto it = index_.find(key); it != index_.end()) {
        // splice moves the node without copying it, so the iterators in index_ stay valid.
        entries_.splice(entries_.begin(), entries_, it->second);
        return &*it->second;
    }
    TTF_Font* f = font(std::min(style.size, 1000), style.bold);
    if (f == nullptr) {
        return nullptr;
    }
    // The alignment is a setting of the font, which all strings of this size and weight share, so
    // it is set before each rendering.
    TTF_SetFontWrappedAlign(f, style.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                               : style.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_LEFT);
    // The library needs a terminating zero, which a string_view does not promise.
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
    if (renderer_ != nullptr) {
        entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        if (entry.texture == nullptr) {
            SDL_FreeSurface(surface);
            return nullptr;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_FreeSurface(surface);
    // Room is made before the insertion, so the new entry cannot be the one dropped. The index
    // lets go of the key first, while the node that holds it still exists.
    while (entries_.size() >= capacity_) {
        Entry& old = entries_.back();
        if (old.texture != nullptr) {
            SDL_DestroyTexture(old.texture);
        }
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
    if (e == nullptr || e->texture == nullptr) {
        return {};
    }
    SDL_SetTextureColorMod(e->texture, Color::byte(style.color.r), Color::byte(style.color.g),
                           Color::byte(style.color.b));
    SDL_SetTextureAlphaMod(e->texture, Color::byte(style.color.a));
    // Whole pixels keep the glyphs sharp. A box 101 wide, centred at x = 400, would start at 349.5
    // and is drawn from 350.
    const SDL_FRect dst{std::round(at.x - anchor.x * static_cast<float>(e->width)),
                        std::round(at.y - anchor.y * static_cast<float>(e->height)),
                        static_cast<float>(e->width), static_cast<float>(e->height)};
    SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
    return {static_cast<float>(e->width), static_cast<float>(e->height)};
}

} // namespace bb
