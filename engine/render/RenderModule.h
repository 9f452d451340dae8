#pragma once

#include "engine/core/EngineModule.h"
#include "engine/render/Color.h"
#include "engine/render/DrawList.h"
#include "engine/render/Fonts.h"
#include "engine/render/Picture.h"
#include "engine/render/Repeats.h"
#include "engine/render/ScaledCopies.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/TileSet.h"

#include <SDL.h>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bb {

class Camera;
class Sprite;
class SpriteRenderer;
class TileLayerRenderer;
class World;

/// Draws the world through the main camera, then the overlays (the interface), then the
/// frame-time panel. Installed only when there is a renderer; headless runs have none.
class RenderModule : public EngineModule {
  public:
    /// Draws in screen pixels after the world.
    using OverlayDrawer = std::function<void(SDL_Renderer*)>;
    /// Draws among the world's sprites, at its sorting layer and order.
    using WorldDrawer = std::function<void(SDL_Renderer*, const View&)>;

    RenderModule(World& world, SDL_Renderer* renderer);
    ~RenderModule() override;
    RenderModule(const RenderModule&) = delete;
    RenderModule& operator=(const RenderModule&) = delete;

    // Wiring.
    /// Where objects are drawn (bodies between physics steps); default: the transform.
    void setPositionHook(PositionHook hook);
    Vec3 positionForDrawing(GameObject& object, float alpha) const;
    /// Overlays run by ascending order (then in the order added). Returns an id for removal.
    int addOverlayDrawer(int order, OverlayDrawer drawer);
    int addWorldDrawer(SortingLayer layer, int order, WorldDrawer drawer);
    void removeDrawer(int id);
    /// Polled once a frame; when it reports a press (F3), the frame-time panel toggles.
    void setFrameStatsKey(std::function<bool()> pressedThisFrame);
    void setFrameStatsVisible(bool visible) { statsVisible_ = visible; }
    bool frameStatsVisible() const { return statsVisible_; }

    // Services for other drawing code.
    SDL_Renderer* renderer() const { return renderer_; }
    Fonts& fonts() { return fonts_; }
    /// The renderer's output size in pixels.
    Vec2 screenSize() const;
    /// The view of the last frame drawn.
    const View& view() const { return view_; }
    /// The texture of a sheet, made on first use; null when its pixels cannot be decoded.
    SDL_Texture* texture(const std::shared_ptr<const Picture>& picture, bool smooth = true);
    /// Draws a sprite (the placeholder for one that cannot be shown) into a screen rectangle.
    void drawSprite(const Sprite& sprite, const SDL_FRect& dst, const Color& color,
                    double clockwiseDegrees = 0, bool mirrorX = false, bool mirrorY = false);
    /// Draws a part of a sprite, in pixels from the sprite's top-left (nine-slice pieces).
    void drawSpritePart(const Sprite& sprite, const PixelRect& part, const SDL_FRect& dst,
                        const Color& color);
    /// Writes what has been drawn so far into a PNG now.
    bool saveScreenshot(const std::string& path, std::string& error);
    /// Writes a PNG at the end of the next draw, after the overlays and before the panel.
    void requestScreenshot(std::string path);
    const DrawList& drawList() const { return list_; }
    /// Textures currently kept.
    std::size_t textureCount() const { return textures_.size(); }
    /// Pixels the last finished frame's pictures covered on screen, in screens (1 = every
    /// pixel once): what the renderer had to fill, overdraw included.
    double screensFilled() const;

    void beginFrame() override;
    void draw(float interpolation) override;

  private:
    struct Drawer {
        int id = 0;
        int layer = 0;
        int order = 0;
        OverlayDrawer overlay;
        WorldDrawer world;
    };
    struct TextureEntry {
        std::shared_ptr<const Picture> picture;
        SDL_Texture* texture = nullptr;
    };
    void syncScreens();
    bool spriteSource(const Sprite& sprite, SDL_Texture*& tex, SDL_Rect& src, bool smooth = true);
    void drawSpriteItem(const DrawItem& item, std::size_t index);
    void drawTileLayer(const DrawItem& item);
    void drawFrameStats();
    /// Where the rows of a repeating picture land on screen.
    struct RepeatRows {
        float top = 0;   // screen row of the region's upper edge
        float rowPx = 1; // screen pixels per source row
        int regionY = 0;
        int regionH = 0;
        bool mirrorY = false;
        /// The upper or lower screen edge of the source rows [first, last).
        float edge(int first, int last, bool upper) const;
        /// The source rows drawn wholly inside the screen rows [from, to).
        std::pair<int, int> rowsWithin(int from, int to) const;
    };
    /// Screen rows [from, to) that an opaque repeating layer covers from edge to edge.
    struct OpaqueBand {
        std::size_t item = 0;
        int from = 0;
        int to = 0;
    };
    /// How one copy of a repeating picture maps onto the screen: its texture coordinates run
    /// across the whole copy, and every piece of it samples that one mapping.
    struct CopyMapping {
        RepeatCopy copy;
        TexCoords tex; // at the copy's left/top and right/bottom screen edges
        float top = 0; // the whole region's screen rows
        float bottom = 0;
        int srcX = 0; // the picture columns shown, [srcX, srcX + shownW)
        float shownW = 0;
        bool mirrorX = false;
    };
    static CopyMapping copyMapping(const SDL_Rect& src, const RepeatRows& rows,
                                   const RepeatCopy& copy, std::pair<int, int> texSize,
                                   bool mirrorX, bool mirrorY);
    /// Queues the pieces of a copy that fall in the screen rows [first, second) and in the
    /// content columns given.
    void addRepeatPieces(const CopyMapping& m, std::pair<int, int> screenRows,
                         const Picture::ColumnRuns& columns, const SDL_Color& color);
    /// The source rows of a repeating sprite worth drawing: not fully transparent, not under a
    /// later layer's opaque band.
    const std::vector<std::pair<int, int>>& shownRows(const Sprite& sprite, const RepeatRows& rows,
                                                      std::size_t index);
    void findOpaqueBands();
    std::optional<OpaqueBand> opaqueBand(const DrawItem& item, const SpriteRenderer& r);
    bool sceneComingIn();
    void countFill(float x, float y, float w, float h);
    void drawLoadingFrame(const Camera* camera);
    void releaseUnusedTextures();
    void blit(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, const Color& color,
              double degrees, const SDL_FPoint* center, bool mirrorX, bool mirrorY);

    World& world_;
    SDL_Renderer* renderer_;
    Fonts fonts_;
    ScaledCopies scaledCopies_;
    PositionHook position_;
    DrawList list_;
    View view_{};
    SDL_Texture* placeholder_ = nullptr;
    std::unordered_map<const Picture*, TextureEntry> textures_;
    std::vector<Drawer> drawers_;
    int nextDrawerId_ = 1;
    std::vector<DrawItem> customItems_;
    std::vector<RepeatCopy> copies_;
    std::vector<SDL_Vertex> repeatVertices_;
    std::vector<int> repeatIndices_;
    std::function<bool()> statsKey_;
    bool statsVisible_ = false;
    std::array<float, 120> frameMs_{};
    std::size_t frameCursor_ = 0;
    std::optional<std::chrono::steady_clock::time_point> lastDraw_;
    std::optional<std::string> screenshot_;
    bool reportedNoCamera_ = false;
    int scenesSeen_ = 0;
    bool softwareRenderer_ = false;
    std::vector<OpaqueBand> bands_;
    std::vector<std::pair<int, int>> hidden_;
    std::vector<std::pair<int, int>> shown_;
    Vec2 screen_;
    double fill_ = 0;
    double lastFill_ = 0;
    bool sceneComingIn_ = false;
    std::int64_t framesDrawn_ = 0;
};

} // namespace bb
