#pragma once

#include "engine/core/Math.h"
#include "engine/render/Color.h"

#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace bb {

enum class TextAlign { Left, Center, Right };

/// How a text is drawn. Sizes are screen pixels.
struct TextStyle {
    int size = 32;
    bool bold = false;
    Color color{};
    /// Lines break to stay within this many pixels; 0: only at line breaks in the text.
    int wrapWidth = 0;
    /// Alignment of the lines of a text with several lines.
    TextAlign align = TextAlign::Left;
};

/// Text in screen pixels with DejaVu Sans (found through fontconfig), which has the Latin,
/// Azerbaijani and Cyrillic letters the game needs. Rendered strings are kept as textures
/// (least recently used go first); colour and alpha are applied when drawing, so one
/// texture serves every colour. Without a font: one log line, and texts are not drawn.
class Fonts {
  public:
    explicit Fonts(SDL_Renderer* renderer, std::size_t cacheCapacity = 256);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    /// Draws `text` so that the point `anchor` of its box (0,0 top-left .. 1,1 bottom-right)
    /// lies at `at`. Returns the box size in pixels (0,0 when nothing was drawn).
    Vec2 draw(std::string_view text, Vec2 at, const TextStyle& style, Vec2 anchor = {0, 0});
    /// The box size in pixels the text takes when drawn.
    Vec2 measure(std::string_view text, const TextStyle& style);

    /// Whether a regular font could be found and opened.
    bool available();
    /// Uses these font files instead of asking fontconfig (an empty bold file uses regular).
    void useFontFiles(std::string regular, std::string bold);
    /// The file fontconfig gives for a pattern such as "DejaVu Sans:bold"; empty when none.
    static std::string findFont(const std::string& pattern, std::string* family = nullptr);

    std::size_t cachedCount() const { return entries_.size(); }
    bool isCached(std::string_view text, const TextStyle& style) const;
    void clearCache();

  private:
    struct Entry {
        std::string key;
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    static std::string keyOf(std::string_view text, const TextStyle& style);
    const Entry* rendered(std::string_view text, const TextStyle& style);
    TTF_Font* font(int size, bool bold);
    void locateFiles();

    SDL_Renderer* renderer_;
    std::size_t capacity_;
    bool ttfReady_ = false;
    bool located_ = false;
    std::string regularFile_;
    std::string boldFile_;
    bool reportedMissing_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

} // namespace bb
