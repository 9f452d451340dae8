#pragma once

#include "engine/core/Log.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderComponents.h"
#include "tests/support/TestData.h"

#include <SDL.h>
#include <SDL_image.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace bb::test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
};

constexpr Rgba red{255, 0, 0};
constexpr Rgba green{0, 255, 0};
constexpr Rgba blue{0, 0, 255};
constexpr Rgba white{255, 255, 255};

/// Writes a PNG whose pixel (x, y) is `pixel(x, y)`.
inline void writePng(const TestData& data, const std::string& relative, int w, int h,
                     const std::function<Rgba(int, int)>& pixel) {
    data.write(relative, ""); // makes the folders
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            const Rgba c = pixel(x, y);
            row[x * 4 + 0] = static_cast<Uint8>(c.r);
            row[x * 4 + 1] = static_cast<Uint8>(c.g);
            row[x * 4 + 2] = static_cast<Uint8>(c.b);
            row[x * 4 + 3] = static_cast<Uint8>(c.a);
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, (data.root() / relative).string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

/// The test atlas: a 64 x 32 sheet at 32 pixels per unit. "red" (left square, pivot at the
/// feet), "duo" (right square: green left half, blue right half, pivot centred), a clip.
inline void writeTestAtlas(const TestData& data, const std::string& folder = "sprites") {
    writePng(data, folder + "/test.png", 64, 32, [](int x, int) {
        return x < 32 ? red : x < 48 ? green : blue;
    });
    data.write(folder + "/test.json", R"({"image": "test.png", "pixels_per_unit": 32,
        "sprites": {"red": {"rect": [0, 0, 32, 32], "pivot": [16, 32]},
                    "duo": {"rect": [32, 0, 32, 32], "pivot": [16, 16], "border": [4, 5, 6, 7]}},
        "clips": {"blink": {"frames": ["red", "duo", "red"], "fps": 8, "loop": false,
                            "marks": [{"name": "hit", "frame": 1}, {"name": "end", "frame": 2}]}}})");
}

/// Lines logged since construction.
class LogWatch {
  public:
    LogWatch() : start_(Log::lines().size()) { Log::setEcho(false); }
    ~LogWatch() { Log::setEcho(true); }
    std::vector<std::string> lines() const {
        return {Log::lines().begin() + static_cast<std::ptrdiff_t>(start_), Log::lines().end()};
    }
    std::size_t countContaining(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& l : lines()) {
            n += l.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

  private:
    std::size_t start_;
};

/// A new scene draws plain frames until its sheets are decoded; tests that look at its first
/// frame wait for them.
inline void waitForSheets() {
    while (Picture::decodesInFlight() > 0) {
        std::this_thread::yield();
    }
}

inline void useRenderComponents() {
    registerRenderComponents();
}

} // namespace bb::test
