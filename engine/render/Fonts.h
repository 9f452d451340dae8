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

/// Text in screen pixels with the font files shipped in data/ (DejaVu Sans: Latin with the
/// Azerbaijani and German letters, and Cyrillic), so that no system font is asked for.
/// Rendered strings are kept as textures (least recently used go first); colour and alpha
/// are applied when drawing, so one texture serves every colour. Without a renderer texts
/// are measured but not drawn. Without a font: one log line, and texts are not drawn.
class Fonts {
  public:
    /// The font files, under data/.
    static constexpr const char* regularFile = "fonts/DejaVuSans.ttf";
    static constexpr const char* boldFile = "fonts/DejaVuSans-Bold.ttf";

    explicit Fonts(SDL_Renderer* renderer, std::size_t cacheCapacity = 256);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    /// Draws `text` so that the point `anchor` of its box (0,0 top-left .. 1,1 bottom-right)
    /// lies at `at`. Returns the box size in pixels (0,0 when nothing was drawn).
    Vec2 draw(std::string_view text, Vec2 at, const TextStyle& style, Vec2 anchor = {0, 0});
    /// The box size in pixels the text takes when drawn.
    Vec2 measure(std::string_view text, const TextStyle& style);

    /// The characters of `text` the font has no glyph for, each once, in order of appearance
    /// (line breaks and other control characters are not drawn and not counted; bytes that
    /// are not UTF-8 count as U+FFFD).
    std::u32string missingGlyphs(std::string_view text, bool bold);

    /// Whether a regular font could be opened.
    bool available();
    /// Uses these font files (an empty bold file uses the regular one).
    void useFontFiles(std::string regular, std::string bold);
    /// Uses the fonts shipped in the data folder at `dataRoot`.
    void useDataFonts(const std::string& dataRoot);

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
    void closeFonts();

    SDL_Renderer* renderer_;
    std::size_t capacity_;
    bool ttfReady_ = false;
    std::string regularFile_;
    std::string boldFile_;
    bool reportedMissing_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

} // namespace bb
