#pragma once

#include <SDL.h>
#include <map>
#include <tuple>

namespace bb {

/// Pictures the software renderer draws large and at the same size frame after frame (a
/// menu's backdrop, a panel), kept scaled. Scaling a smoothed picture while blending it costs
/// SDL a buffer the size of the copy on every draw: several megabytes a frame, mapped and
/// unmapped each time. A kept copy is blended without scaling.
class ScaledCopies {
  public:
    explicit ScaledCopies(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~ScaledCopies();
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    /// The part `src` of `texture` scaled to `w` x `h`, when the same copy was asked for in
    /// the previous frame too and is large enough to be worth keeping; null otherwise, and the
    /// caller draws it scaled as before.
    SDL_Texture* find(SDL_Texture* texture, const SDL_Rect& src, int w, int h);
    /// Ends a frame: copies not asked for in it are dropped.
    void endFrame();
    /// Drops the copies made from `texture`, which is going away.
    void forget(const SDL_Texture* texture);

  private:
    struct Entry {
        SDL_Texture* scaled = nullptr;
        bool made = false;
        bool asked = true; // in the frame going on
    };
    SDL_Texture* make(SDL_Texture* texture, const SDL_Rect& src, int w, int h);
    using Key = std::tuple<const SDL_Texture*, int, int, int, int, int, int>;
    using Entries = std::map<Key, Entry>;
    Entries::iterator drop(Entries::iterator it);
    SDL_Renderer* renderer_;
    Entries entries_;
};

} // namespace bb
