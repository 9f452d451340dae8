/*
 * Draws a frame: the culled and sorted world items, then the overlays, a requested screenshot and
 * the optional timing graph. The view comes from the camera first, then the sorted list, then the
 * screen rows that opaque layers cover, because an item needs to know what is drawn after it.
 * Single sprites are blitted, repeating ones are gathered into one batch of geometry, and tile
 * layers are copied cell by cell. Textures are made once per picture and kept until nobody else
 * holds the picture. The renderer is borrowed and has to outlive the module.
 */
#include "engine/render/RenderModule.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Picture.h"
#include "engine/render/Repeats.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TileLayerRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bb {

namespace {
constexpr int checkerPixels = 16;

SDL_Texture* makeChecker(SDL_Renderer* renderer) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, checkerPixels, checkerPixels, 32, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) {
        return nullptr;
    }
    // The pitch counts bytes, so the row address is worked out in bytes before the cast to pixels.
    // Squares are 4 pixels wide: pixel (0, 0) is magenta, (4, 0) black and (4, 4) magenta again.
    for (int y = 0; y < checkerPixels; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < checkerPixels; ++x) {
            const bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
            row[x] = magenta ? SDL_MapRGBA(s->format, 255, 0, 255, 255)
                             : SDL_MapRGBA(s->format, 0, 0, 0, 255);
        }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    if (t != nullptr) {
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    }
    return t;
}

SDL_RendererFlip flipOf(bool mirrorX, bool mirrorY) {
    return static_cast<SDL_RendererFlip>((mirrorX ? SDL_FLIP_HORIZONTAL : 0) |
                                         (mirrorY ? SDL_FLIP_VERTICAL : 0));
}
} // namespace

RenderModule::RenderModule(World& world, SDL_Renderer* renderer)
    : world_(world), renderer_(renderer), fonts_(renderer), scaledCopies_(renderer) {
    fonts_.useDataFonts(world.data().root().string());
    // Pictures opened from here on may decode at once. The destructor takes this back, so the
    // count stays balanced when several modules exist.
    Picture::setPixelsWanted(true);
    if (renderer_ != nullptr) {
        // The software flag steers two choices later: blit looks for ready-scaled copies, and
        // repeating layers are not smoothed.
        SDL_RendererInfo info;
        softwareRenderer_ =
            SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        placeholder_ = makeChecker(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    } else {
        Log::line("drawing: no renderer; nothing will be drawn");
    }
}

RenderModule::~RenderModule() {
    // An entry may hold a null texture, left by a sheet that could not be decoded or uploaded.
    for (auto& [key, entry] : textures_) {
        if (entry.texture != nullptr) {
            SDL_DestroyTexture(entry.texture);
        }
    }
    if (placeholder_ != nullptr) {
        SDL_DestroyTexture(placeholder_);
    }
    Picture::setPixelsWanted(false);
}

void RenderModule::setPositionHook(PositionHook hook) {
    position_ = std::move(hook);
}

Vec3 RenderModule::positionForDrawing(GameObject& object, float alpha) const {
    // The camera goes through here as well as the objects, so both are taken at the same moment
    // between two physics steps.
    return position_ ? position_(object, alpha) : transformPosition(object, alpha);
}

int RenderModule::addOverlayDrawer(int order, OverlayDrawer drawer) {
    Drawer d;
    // Ids come from a counter and are not handed out again after a removal, so an old id cannot
    // remove a newer drawer. Which of the two functions is set decides when a drawer runs: this
    // one leaves world empty and is skipped when the items are gathered.
    d.id = nextDrawerId_++;
    d.order = order;
    d.overlay = std::move(drawer);
    drawers_.push_back(std::move(d));
    return drawers_.back().id;
}

int RenderModule::addWorldDrawer(SortingLayer layer, int order, WorldDrawer drawer) {
    Drawer d;
    d.id = nextDrawerId_++;
    d.layer = layer.index;
    d.order = order;
    d.world = std::move(drawer);
    drawers_.push_back(std::move(d));
    return drawers_.back().id;
}

void RenderModule::removeDrawer(int id) {
    std::erase_if(drawers_, [id](const Drawer& d) { return d.id == id; });
}

void RenderModule::setFrameStatsKey(std::function<bool()> pressedThisFrame) {
    statsKey_ = std::move(pressedThisFrame);
}

Vec2 RenderModule::screenSize() const {
    int w = 0;
    int h = 0;
    // Without a renderer, or when the query fails, the size is zero, which screensFilled has to
    // allow for.
    if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        return {};
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

void RenderModule::syncScreens() {
    const Vec2 size = screenSize();
    for (Camera* c : world_.findObjectsOfType<Camera>()) {
        c->setScreenSize(size);
    }
}

void RenderModule::beginFrame() {
    // Input and interface code of this frame convert with the current window size.
    syncScreens();
}

SDL_Texture* RenderModule::texture(const std::shared_ptr<const Picture>& picture, bool smooth) {
    if (!picture || renderer_ == nullptr) {
        return nullptr;
    }
    // The key is the picture's address. The entry also holds a shared pointer, so the address
    // cannot pass to another picture while the entry exists.
    auto it = textures_.find(picture.get());
    if (it == textures_.end()) {
        TextureEntry entry{picture, nullptr};
        if (SDL_Surface* pixels = picture->pixels()) {
            entry.texture = SDL_CreateTextureFromSurface(renderer_, pixels);
            if (entry.texture == nullptr) {
                Log::line("drawing: cannot make a texture of '" + picture->name() +
                          "': " + SDL_GetError());
            } else {
                SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
                // Tile sheets have no gaps between tiles: smoothing would bleed neighbours in.
                SDL_SetTextureScaleMode(entry.texture,
                                        smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            }
            // The texture now holds the image, so the surface would only double the memory. The
            // notes on rows and columns stay for culling.
            picture->releasePixels();
        }
        // A null texture is stored too, so a broken sheet is not uploaded and logged again each
        // frame.
        it = textures_.emplace(picture.get(), std::move(entry)).first;
    }
    return it->second.texture;
}

void RenderModule::releaseUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means that this entry is the last owner, so no sprite or tile set can ask
        // for the texture any more.
        if (it->second.picture.use_count() == 1) {
            if (it->second.texture != nullptr) {
                // The scaled copies are dropped before the texture goes, because a later texture
                // could be given the same address.
                scaledCopies_.forget(it->second.texture);
                SDL_DestroyTexture(it->second.texture);
            }
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void RenderModule::blit(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
                        const Color& color, double degrees, const SDL_FPoint* center, bool mirrorX,
                        bool mirrorY) {
    // Colour and alpha stay set on a texture after the call, so they are written before each copy;
    // otherwise a sprite would take the tint of the last one from the same sheet.
    SDL_SetTextureColorMod(texture, Color::byte(color.r), Color::byte(color.g),
                           Color::byte(color.b));
    SDL_SetTextureAlphaMod(texture, Color::byte(color.a));
    // The upright rectangle is counted, even when the copy is turned.
    countFill(dst.x, dst.y, dst.w, dst.h);
    if (degrees == 0 && !mirrorX && !mirrorY) {
        const int w = static_cast<int>(std::lround(dst.w));
        const int h = static_cast<int>(std::lround(dst.h));
        // Only upright, unmirrored copies can use a scaled copy. It has its own colour and alpha,
        // and its size is in whole pixels, so the position is rounded too. When there is none, the
        // texture is stretched as usual.
        if (SDL_Texture* scaled =
                softwareRenderer_ ? scaledCopies_.find(texture, src, w, h) : nullptr) {
            SDL_SetTextureColorMod(scaled, Color::byte(color.r), Color::byte(color.g),
                                   Color::byte(color.b));
            SDL_SetTextureAlphaMod(scaled, Color::byte(color.a));
            const SDL_Rect at{static_cast<int>(std::lround(dst.x)),
                              static_cast<int>(std::lround(dst.y)), w, h};
            SDL_RenderCopy(renderer_, scaled, nullptr, &at);
        } else {
            SDL_RenderCopyF(renderer_, texture, &src, &dst);
        }
    } else {
        SDL_RenderCopyExF(renderer_, texture, &src, &dst, degrees, center,
                          flipOf(mirrorX, mirrorY));
    }
}

bool RenderModule::spriteSource(const Sprite& sprite, SDL_Texture*& tex, SDL_Rect& src,
                                bool smooth) {
    const SpriteRegion& region = sprite.region();
    // The placeholder test comes first, so a placeholder sprite is not asked for its atlas. If
    // there is no texture, the checker replaces both the texture and the source rectangle; the
    // result is false only when the checker is missing as well.
    tex = sprite.isPlaceholder() ? nullptr : texture(sprite.atlas()->sharedPicture(), smooth);
    src = {region.x, region.y, region.width, region.height};
    if (tex == nullptr) {
        tex = placeholder_;
        src = {0, 0, checkerPixels, checkerPixels};
    }
    return tex != nullptr;
}

void RenderModule::drawSprite(const Sprite& sprite, const SDL_FRect& dst, const Color& color,
                              double clockwiseDegrees, bool mirrorX, bool mirrorY) {
    SDL_Texture* tex = nullptr;
    SDL_Rect src;
    if (renderer_ != nullptr && spriteSource(sprite, tex, src)) {
        // With no centre given, SDL turns the sprite about the middle of dst.
        blit(tex, src, dst, color, clockwiseDegrees, nullptr, mirrorX, mirrorY);
    }
}

void RenderModule::drawSpritePart(const Sprite& sprite, const PixelRect& part, const SDL_FRect& dst,
                                  const Color& color) {
    SDL_Texture* tex = nullptr;
    SDL_Rect src;
    if (renderer_ == nullptr || !spriteSource(sprite, tex, src)) {
        return;
    }
    // A part means nothing on the checker, which is drawn whole.
    if (tex != placeholder_) {
        const SpriteRegion& region = sprite.region();
        // The part is cut to the region so that no neighbour in the atlas shows. In a region 32
        // wide, x = 24 with w = 16 gives columns 24 to 32, and these 8 fill the whole of dst.
        // Using x0 as the lower limit of x1 turns a negative width into an empty part.
        const int x0 = std::clamp(part.x, 0, region.width);
        const int y0 = std::clamp(part.y, 0, region.height);
        const int x1 = std::clamp(part.x + part.w, x0, region.width);
        const int y1 = std::clamp(part.y + part.h, y0, region.height);
        if (x1 == x0 || y1 == y0) {
            return;
        }
        src = {region.x + x0, region.y + y0, x1 - x0, y1 - y0};
    }
    blit(tex, src, dst, color, 0, nullptr, false, false);
}

void RenderModule::drawSpriteItem(const DrawItem& item, std::size_t index) {
    const auto& r = *static_cast<const SpriteRenderer*>(item.renderer);
    const Sprite& sprite = *r.sprite();
    SDL_Texture* tex = nullptr;
    SDL_Rect src;
    // Repeating layers fill the screen several times over: without a GPU, smoothing them costs
    // more than all else drawn, and their soft painted shapes look the same without it.
    if (!spriteSource(sprite, tex, src, !(r.tiled() && softwareRenderer_))) {
        return;
    }
    // A flip and a negative scale cancel each other out.
    const bool mirrorX = r.flipX() != (item.scale.x < 0);
    const bool mirrorY = r.flipY() != (item.scale.y < 0);
    const Vec2 units = r.drawnSize(item.scale);
    const float k = view_.pixelsPerUnit();
    const float w = units.x * k;
    const float h = units.y * k;
    const SpriteRegion& region = sprite.region();
    // The pivot becomes a fraction of the region, counted from the left and the top, and mirroring
    // counts it from the other side. A pivot at 8 of 32 columns is 0.25: on a sprite drawn 64 wide
    // it lies at 16, mirrored at 48. Either way the pivot lands on the object's position.
    const float fx = region.pivot.x / static_cast<float>(region.width);
    const float fy = region.pivot.y / static_cast<float>(region.height);
    const SDL_FPoint pivot{(mirrorX ? 1 - fx : fx) * w, (mirrorY ? 1 - fy : fy) * h};
    const Vec2 at = view_.worldToScreen(item.position);
    if (!r.tiled()) {
        const SDL_FRect dst{at.x - pivot.x, at.y - pivot.y, w, h};
        // SDL turns clockwise for positive angles, so the angle changes its sign.
        blit(tex, src, dst, r.color(), -item.rotation, &pivot, mirrorX, mirrorY);
        return;
    }
    // Rows and columns are whole pixels, rounded once per edge: copies side by side share
    // their edges exactly, with no gap for the background to show through.
    const RepeatRows rows{at.y - pivot.y, h / static_cast<float>(region.height), region.y,
                          region.height, mirrorY};
    if (r.span() > 0) {
        // A strip of repeats over the span; the last one is cut to fit.
        const float spanPx = r.span() * k;
        // The pivot fraction applies to the whole strip here, not to one copy: at 0.5 a strip of
        // 100 pixels starts 50 left of the object.
        const float stripLeft = at.x - (mirrorX ? 1 - fx : fx) * spanPx;
        repeatCopies(stripLeft, w, stripLeft, stripLeft + spanPx, true, copies_);
    } else {
        // Repeats across the visible width, lined up on the object's position.
        repeatCopies(at.x - pivot.x, w, 0, view_.screenWidth, false, copies_);
    }
    const Picture& picture = sprite.atlas()->picture();
    int texW = 0;
    int texH = 0;
    // Geometry takes texture coordinates from 0 to 1, so the size of the whole sheet is needed to
    // work them out.
    if (SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH) != 0) {
        return;
    }
    repeatVertices_.clear();
    repeatIndices_.clear();
    const Color& color = r.color();
    const SDL_Color c{Color::byte(color.r), Color::byte(color.g), Color::byte(color.b),
                      Color::byte(color.a)};
    const auto& shown = shownRows(sprite, rows, index);
    for (const RepeatCopy& copy : copies_) {
        const CopyMapping m = copyMapping(src, rows, copy, {texW, texH}, mirrorX, mirrorY);
        for (const auto& [first, last] : shown) {
            // Block by block, only the columns that hold something: most of a layer is air.
            for (int a = first; a < last;) {
                // The cuts fall on multiples of 16 counted from the top of the sheet, not of the
                // region, because the column lists are kept that way. From row 5 the first piece
                // ends at 16, the next at 32 or at the end of the shown rows.
                const int b = std::min(last, (a / Picture::blockRows + 1) * Picture::blockRows);
                const int y0 = static_cast<int>(std::lround(rows.edge(a, b, true)));
                const int y1 = static_cast<int>(std::lround(rows.edge(a, b, false)));
                // On a strongly shrunk layer a block may round to no height at all.
                if (y1 > y0) {
                    addRepeatPieces(m, {y0, y1}, picture.contentColumns(a), c);
                }
                a = b;
            }
        }
    }
    // The whole layer goes out in one call, however many copies and blocks it has. With nothing
    // left to show there is nothing to send.
    if (!repeatIndices_.empty()) {
        SDL_RenderGeometry(renderer_, tex, repeatVertices_.data(),
                           static_cast<int>(repeatVertices_.size()), repeatIndices_.data(),
                           static_cast<int>(repeatIndices_.size()));
    }
}

float RenderModule::RepeatRows::edge(int first, int last, bool upper) const {
    // Upside down, the last row is on top.
    const int rowsAbove = mirrorY ? (upper ? regionY + regionH - last : regionY + regionH - first)
                                  : (upper ? first - regionY : last - regionY);
    return top + static_cast<float>(rowsAbove) * rowPx;
}

std::pair<int, int> RenderModule::RepeatRows::rowsWithin(int from, int to) const {
    // The source rows whose whole height on screen lies inside the screen rows [from, to).
    const float a = (static_cast<float>(from) - top) / rowPx;
    const float b = (static_cast<float>(to) - top) / rowPx;
    if (mirrorY) {
        return {regionY + regionH - static_cast<int>(std::floor(b)),
                regionY + regionH - static_cast<int>(std::ceil(a))};
    }
    return {regionY + static_cast<int>(std::ceil(a)), regionY + static_cast<int>(std::floor(b))};
}

const std::vector<std::pair<int, int>>&
RenderModule::shownRows(const Sprite& sprite, const RepeatRows& rows, std::size_t index) {
    // Fully transparent rows (the sky above a hill line) and rows that a layer drawn later
    // covers with opaque rows across the whole screen are not drawn at all: repeating layers
    // span the screen, and filling what nobody sees is most of their cost.
    const Picture::Rows content = sprite.atlas()->picture().contentRows();
    hidden_.clear();
    for (const OpaqueBand& band : bands_) {
        // Items are drawn in index order, so only a band with a higher index lies on top of this
        // layer.
        if (band.item > index) {
            hidden_.push_back(rows.rowsWithin(band.from, band.to));
        }
    }
    std::sort(hidden_.begin(), hidden_.end());
    shown_.clear();
    // The sweep goes down the sorted hidden ranges and keeps the gaps between them; row is the
    // first row not yet settled. For rows 0 to 100 with [20, 40) and [30, 60) hidden, it keeps [0,
    // 20) and [60, 100).
    int row = std::max(rows.regionY, content.top);
    const int end = std::min(rows.regionY + rows.regionH, content.bottom);
    for (const auto& [a, b] : hidden_) {
        if (b <= a || b <= row) {
            continue;
        }
        if (a >= end) {
            break;
        }
        if (a > row) {
            shown_.emplace_back(row, a);
        }
        // max keeps the sweep from stepping back when ranges overlap.
        row = std::max(row, b);
    }
    if (row < end) {
        shown_.emplace_back(row, end);
    }
    // The returned list is a member used again for the next layer, so it holds only until the next
    // call.
    return shown_;
}

void RenderModule::findOpaqueBands() {
    bands_.clear();
    const auto& items = list_.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind != DrawItem::Kind::Sprite) {
            continue;
        }
        const auto& r = *static_cast<const SpriteRenderer*>(items[i].renderer);
        // Only a layer repeating without end, upright and solid, covers whole screen rows.
        if (!r.tiled() || r.span() > 0 || items[i].rotation != 0 || r.color().a < 1 ||
            !r.sprite() || r.sprite()->isPlaceholder()) {
            continue;
        }
        // The index recorded is the place in the sorted list, which shownRows compares with, so
        // the bands are good for this list alone.
        if (const auto band = opaqueBand(items[i], r)) {
            bands_.push_back(*band);
            bands_.back().item = i;
        }
    }
}

std::optional<RenderModule::OpaqueBand> RenderModule::opaqueBand(const DrawItem& item,
                                                                 const SpriteRenderer& r) {
    const Sprite& sprite = *r.sprite();
    SDL_Texture* tex = nullptr;
    SDL_Rect src;
    // This may be the first request for the sheet, so the smoothing has to match what
    // drawSpriteItem asks for on a repeating layer. The call also waits for the decode; a sheet
    // that failed has no opaque rows and ends up without a band.
    if (!spriteSource(sprite, tex, src, !softwareRenderer_)) {
        return std::nullopt; // the pixels decide, so the sheet must be in
    }
    const SpriteRegion& region = sprite.region();
    const Picture& picture = sprite.atlas()->picture();
    const auto opaque = [&](int y) {
        return picture.rowOpaque(y, region.x, region.x + region.width);
    };
    // The longest run of opaque rows, less a row at each end, where smoothing mixes in the
    // rows beside it.
    int bestFrom = 0;
    int bestTo = 0;
    for (int y = region.y; y < region.y + region.height;) {
        const int from = y;
        while (y < region.y + region.height && opaque(y)) {
            ++y;
        }
        if (y - from > bestTo - bestFrom) {
            bestFrom = from;
            bestTo = y;
        }
        // A row that is not opaque leaves y where it was, so it is stepped over here; without this
        // the loop would not end. After a run, y already stands on the next row.
        y += y == from ? 1 : 0;
    }
    // Taking a row off each end of a run of two or fewer would leave nothing.
    if (bestTo - bestFrom <= 2) {
        return std::nullopt;
    }
    const bool mirrorY = r.flipY() != (item.scale.y < 0);
    const float h = r.drawnSize(item.scale).y * view_.pixelsPerUnit();
    const float fy = region.pivot.y / static_cast<float>(region.height);
    // The top has to be worked out as in drawSpriteItem, or the band would not match the rows that
    // are really covered.
    const float top = view_.worldToScreen(item.position).y - (mirrorY ? 1 - fy : fy) * h;
    const RepeatRows rows{top, h / static_cast<float>(region.height), region.y, region.height,
                          mirrorY};
    // Screen rows wholly inside the band.
    OpaqueBand band;
    // Rounding inwards leaves out screen rows covered only in part: edges at 20.3 and 80.7 give
    // the band [21, 80).
    band.from = static_cast<int>(std::ceil(rows.edge(bestFrom + 1, bestTo - 1, true)));
    band.to = static_cast<int>(std::floor(rows.edge(bestFrom + 1, bestTo - 1, false)));
    if (band.to <= band.from) {
        return std::nullopt;
    }
    return band;
}

RenderModule::CopyMapping RenderModule::copyMapping(const SDL_Rect& src, const RepeatRows& rows,
                                                    const RepeatCopy& copy,
                                                    std::pair<int, int> texSize, bool mirrorX,
                                                    bool mirrorY) {
    // Smoothing would blend the texels just outside the picture into its edges: the
    // coordinates stay inside.
    CopyMapping m;
    m.copy = copy;
    m.tex = insetTexCoords(src.x, src.y, src.w, src.h, copy.part, texSize.first, texSize.second);
    // Swapped coordinates mirror the picture while the quad keeps its corners in the same order.
    if (mirrorX) {
        std::swap(m.tex.u0, m.tex.u1);
    }
    if (mirrorY) {
        std::swap(m.tex.v0, m.tex.v1);
    }
    // These are the edges of the full picture, not of one block, so that each piece can find its
    // own share of the texture height.
    m.top = rows.edge(rows.regionY, rows.regionY + rows.regionH, true);
    m.bottom = rows.edge(rows.regionY, rows.regionY + rows.regionH, false);
    m.srcX = src.x;
    // A copy cut to fit shows only part of the picture's width: half of a 32-wide source is 16
    // columns.
    m.shownW = static_cast<float>(src.w) * copy.part;
    m.mirrorX = mirrorX;
    return m;
}

void RenderModule::addRepeatPieces(const CopyMapping& m, std::pair<int, int> screenRows,
                                   const Picture::ColumnRuns& columns, const SDL_Color& color) {
    // The quads carry the colour: geometry ignores colour mods.
    const auto copyX0 = static_cast<float>(m.copy.x0);
    const auto copyX1 = static_cast<float>(m.copy.x1);
    const float copyW = copyX1 - copyX0;
    // Maps a sheet column to the screen. For a copy from 100 to 164 that shows 32 columns, the
    // eighth from the left lands at 116, or at 148 when mirrored.
    const auto screenX = [&](int column) {
        const float f = static_cast<float>(column - m.srcX) / m.shownW;
        return copyX0 + (m.mirrorX ? 1 - f : f) * copyW;
    };
    const auto u = [&](float x) { return m.tex.u0 + (x - copyX0) / copyW * (m.tex.u1 - m.tex.u0); };
    const auto v = [&](float y) {
        return m.tex.v0 + (y - m.top) / (m.bottom - m.top) * (m.tex.v1 - m.tex.v0);
    };
    const auto y0 = static_cast<float>(screenRows.first);
    const auto y1 = static_cast<float>(screenRows.second);
    const int shownEnd = m.srcX + static_cast<int>(std::ceil(m.shownW));
    for (const auto& [from, to] : columns) {
        // The column runs cover the whole width of the sheet, so they are cut to this region and
        // to the columns this copy shows.
        const int a = std::max(from, m.srcX);
        const int b = std::min(to, shownEnd);
        if (b <= a) {
            continue;
        }
        // A pixel more on each side keeps the edge texels a smoothed copy blends in.
        const float xa = screenX(a);
        const float xb = screenX(b);
        // Mirroring makes xa the larger one, hence min and max. The limits at the copy's edges
        // keep the extra pixel from running into the next copy.
        const float left = std::max(std::floor(std::min(xa, xb)) - 1, copyX0);
        const float right = std::min(std::ceil(std::max(xa, xb)) + 1, copyX1);
        if (right <= left) {
            continue;
        }
        // Each piece adds four corners, clockwise from the top left, and two triangles that share
        // the diagonal. The indices count from base because all pieces share one buffer.
        const int base = static_cast<int>(repeatVertices_.size());
        repeatVertices_.push_back({{left, y0}, color, {u(left), v(y0)}});
        repeatVertices_.push_back({{right, y0}, color, {u(right), v(y0)}});
        repeatVertices_.push_back({{right, y1}, color, {u(right), v(y1)}});
        repeatVertices_.push_back({{left, y1}, color, {u(left), v(y1)}});
        for (const int corner : {0, 1, 2, 0, 2, 3}) {
            repeatIndices_.push_back(base + corner);
        }
        countFill(left, y0, right - left, y1 - y0);
    }
}

void RenderModule::drawTileLayer(const DrawItem& item) {
    const auto& layer = *static_cast<const TileLayerRenderer*>(item.renderer);
    const TileLayerRenderer::CellRange cells = layer.visibleCells(item.position, view_.visible());
    const Vec2 tl = item.position + layer.origin();
    const float k = view_.pixelsPerUnit();
    const Vec2 corner = view_.worldToScreen(tl);
    const TileSet* lastSet = nullptr;
    SDL_Texture* tex = nullptr;
    const Color& color = layer.color();
    // Edges are rounded once per grid line, so neighbouring tiles meet without seams.
    auto edgeX = [&](int col) { return static_cast<int>(std::lround(corner.x + col * k)); };
    auto edgeY = [&](int row) { return static_cast<int>(std::lround(corner.y + row * k)); };
    for (int row = cells.row0; row < cells.row1; ++row) {
        const int y0 = edgeY(row);
        const int y1 = edgeY(row + 1);
        for (int col = cells.col0; col < cells.col1; ++col) {
            TileLayerRenderer::ResolvedTile t;
            // A cell that resolves to no tile is left empty.
            if (!layer.resolve(layer.tile(col, row), t)) {
                continue;
            }
            // Neighbouring cells often share a tile set, so the texture is looked up and tinted
            // only when the set changes. A null result is remembered in the same way.
            if (t.set != lastSet) {
                lastSet = t.set;
                tex = texture(t.set->sharedPicture(), false);
                if (tex != nullptr) {
                    SDL_SetTextureColorMod(tex, Color::byte(color.r), Color::byte(color.g),
                                           Color::byte(color.b));
                    SDL_SetTextureAlphaMod(tex, Color::byte(color.a));
                }
            }
            const int x0 = edgeX(col);
            const SDL_Rect dst{x0, y0, edgeX(col + 1) - x0, y1 - y0};
            const SDL_Rect src{t.source.x, t.source.y, t.source.w, t.source.h};
            countFill(static_cast<float>(dst.x), static_cast<float>(dst.y),
                      static_cast<float>(dst.w), static_cast<float>(dst.h));
            if (tex == nullptr) {
                // blit may have left a sprite's tint on the checker, so it is reset here.
                SDL_SetTextureColorMod(placeholder_, 255, 255, 255);
                SDL_SetTextureAlphaMod(placeholder_, 255);
                SDL_RenderCopy(renderer_, placeholder_, nullptr, &dst);
            } else if (t.orientation == TileOrientation{}) {
                SDL_RenderCopy(renderer_, tex, &src, &dst);
            } else {
                SDL_RenderCopyEx(renderer_, tex, &src, &dst, t.orientation.clockwiseDegrees,
                                 nullptr, flipOf(t.orientation.mirrorX, t.orientation.mirrorY));
            }
        }
    }
}

void RenderModule::draw(float interpolation) {
    if (renderer_ == nullptr) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // Times run from the start of one draw to the start of the next, so they include all that
    // happens in between. The first draw has nothing to measure from.
    if (lastDraw_) {
        frameMs_[frameCursor_] = std::chrono::duration<float, std::milli>(now - *lastDraw_).count();
        frameCursor_ = (frameCursor_ + 1) % frameMs_.size();
    }
    lastDraw_ = now;
    if (statsKey_ && statsKey_()) {
        statsVisible_ = !statsVisible_;
    }
    syncScreens();
    const Vec2 screen = screenSize();
    screen_ = screen;
    // The last frame's sum is put aside before counting starts again, so screensFilled reports a
    // finished frame.
    lastFill_ = fill_;
    fill_ = 0;
    Camera* camera = Camera::main(world_);
    // Returning here skips the overlays as well, and a requested screenshot waits for the next
    // full frame.
    if (sceneComingIn()) {
        drawLoadingFrame(camera);
        return;
    }
    if (camera == nullptr) {
        // Before the first scene, its data still coming, there is no camera to miss.
        const bool firstSceneComing = world_.activeSceneIndex() < 0 && world_.sceneRequested();
        if (!reportedNoCamera_ && !firstSceneComing) {
            reportedNoCamera_ = true;
            Log::line("drawing: the scene has no active camera; only the interface is drawn");
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        // The old items point at renderers that may be gone, so the list is emptied.
        list_ = DrawList();
    } else {
        // Clearing the flag lets the message appear again if a later scene has no camera.
        reportedNoCamera_ = false;
        view_ = camera->view(positionForDrawing(camera->gameObject(), interpolation).xy());
        view_.screenWidth = screen.x;
        view_.screenHeight = screen.y;
        const Color& bg = camera->background();
        SDL_SetRenderDrawColor(renderer_, Color::byte(bg.r), Color::byte(bg.g), Color::byte(bg.b),
                               255);
        SDL_RenderClear(renderer_);
        customItems_.clear();
        for (const Drawer& d : drawers_) {
            if (d.world) {
                // The item carries the id rather than a pointer, because a drawer that runs may
                // add or remove drawers and so move the others.
                DrawItem item;
                item.kind = DrawItem::Kind::Custom;
                item.layer = d.layer;
                item.order = d.order;
                item.custom = d.id;
                customItems_.push_back(item);
            }
        }
        list_.build(world_, view_, interpolation, position_, customItems_);
        // This has to come after build, whose indices it records, and before the first item is
        // drawn.
        findOpaqueBands();
        for (std::size_t index = 0; index < list_.items().size(); ++index) {
            const DrawItem& item = list_.items()[index];
            switch (item.kind) {
            case DrawItem::Kind::Sprite:
                drawSpriteItem(item, index);
                break;
            case DrawItem::Kind::TileLayer:
                drawTileLayer(item);
                break;
            case DrawItem::Kind::Custom:
                for (const Drawer& d : drawers_) {
                    if (d.id == item.custom && d.world) {
                        WorldDrawer call = d.world; // the drawer may remove itself
                        call(renderer_, view_);
                        // The loop has to end right after the call, since drawers_ may have
                        // changed under it. A drawer removed earlier in the frame is not found and
                        // is skipped.
                        break;
                    }
                }
                break;
            }
        }
    }
    std::vector<const Drawer*> overlays;
    for (const Drawer& d : drawers_) {
        if (d.overlay) {
            overlays.push_back(&d);
        }
    }
    // A stable sort keeps overlays of equal order in the order they were added.
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](const Drawer* a, const Drawer* b) { return a->order < b->order; });
    // The functions are copied out before the first one runs, because an overlay that adds or
    // removes drawers would leave the pointers dangling. An overlay removed by an earlier one
    // still runs this frame.
    std::vector<OverlayDrawer> calls;
    for (const Drawer* d : overlays) {
        calls.push_back(d->overlay);
    }
    for (const OverlayDrawer& call : calls) {
        call(renderer_);
    }
    // Taken after the overlays and before the timing graph, so the picture has the interface but
    // not the graph. The request is dropped even when saving fails, so it is not tried again each
    // frame.
    if (screenshot_) {
        std::string error;
        if (!saveScreenshot(*screenshot_, error)) {
            Log::line(error);
        }
        screenshot_.reset();
    }
    if (statsVisible_) {
        drawFrameStats();
    }
    scaledCopies_.endFrame();
    // Scenes come and go; sheets nobody uses any more give their textures back.
    if (++framesDrawn_ % 600 == 0) {
        releaseUnusedTextures();
    }
}

void RenderModule::countFill(float x, float y, float w, float h) {
    // Only the part on the screen counts: a rectangle 50 wide at x = -10 adds 40 columns.
    // Overlapping rectangles are each counted in full.
    const float visibleW = std::min(x + w, screen_.x) - std::max(x, 0.0f);
    const float visibleH = std::min(y + h, screen_.y) - std::max(y, 0.0f);
    if (visibleW > 0 && visibleH > 0) {
        fill_ += static_cast<double>(visibleW) * visibleH;
    }
}

double RenderModule::screensFilled() const {
    const double screen = static_cast<double>(screen_.x) * screen_.y;
    // On a screen of 800 by 600, 960000 filled pixels give 2: each pixel was painted twice on
    // average. The test avoids dividing by zero when there is no screen size.
    return screen > 0 ? lastFill_ / screen : 0;
}

bool RenderModule::sceneComingIn() {
    // While a new scene's sheets decode, plain frames keep the window alive and answering
    // instead of freezing until the slowest sheet is in. A sheet first needed later in a
    // scene is waited for as before: blanking a running level would flash.
    if (world_.scenesBuilt() != scenesSeen_) {
        scenesSeen_ = world_.scenesBuilt();
        sceneComingIn_ = true;
        // The old scene's sheets give their textures back before the new ones fill memory.
        releaseUnusedTextures();
    }
    // Once false, the flag stays false until another scene is built, so a decode started later
    // does not bring the plain frames back.
    sceneComingIn_ = sceneComingIn_ && Picture::decodesInFlight() > 0;
    return sceneComingIn_;
}

void RenderModule::drawLoadingFrame(const Camera* camera) {
    const Color bg = camera != nullptr ? camera->background() : Color{0, 0, 0, 1};
    SDL_SetRenderDrawColor(renderer_, Color::byte(bg.r), Color::byte(bg.g), Color::byte(bg.b), 255);
    SDL_RenderClear(renderer_);
}

void RenderModule::drawFrameStats() {
    constexpr float barWidth = 2;
    constexpr float graphHeight = 60;
    constexpr float scaleMs = 40; // the graph's full height
    const float x0 = 8;
    const float y0 = 8;
    const float width = barWidth * static_cast<float>(frameMs_.size());
    const SDL_FRect panel{x0, y0, width + 8, graphHeight + 36};
    // The see-through panel relies on the blend mode set in the constructor.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 170);
    SDL_RenderFillRectF(renderer_, &panel);
    const float base = y0 + 32 + graphHeight;
    for (std::size_t i = 0; i < frameMs_.size(); ++i) {
        // Oldest on the left.
        const float ms = frameMs_[(frameCursor_ + i) % frameMs_.size()];
        // A frame of 20 ms gives a bar 30 pixels high; 40 ms and more fill the graph.
        const float h = std::min(ms / scaleMs, 1.0f) * graphHeight;
        if (ms <= 17.0f) {
            SDL_SetRenderDrawColor(renderer_, 90, 220, 110, 255);
        } else if (ms <= 34.0f) {
            SDL_SetRenderDrawColor(renderer_, 240, 200, 60, 255);
        } else {
            SDL_SetRenderDrawColor(renderer_, 240, 70, 60, 255);
        }
        const SDL_FRect bar{x0 + 4 + barWidth * static_cast<float>(i), base - h, barWidth, h};
        SDL_RenderFillRectF(renderer_, &bar);
    }
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 120);
    // The line lies about 25 pixels above the base, 16.7 / 40 of the height.
    const float line = base - 16.7f / scaleMs * graphHeight;
    SDL_RenderDrawLineF(renderer_, x0 + 4, line, x0 + 4 + width, line);
    // Adding the size before taking 1 keeps the unsigned index from wrapping when the cursor is at
    // 0.
    const float last = frameMs_[(frameCursor_ + frameMs_.size() - 1) % frameMs_.size()];
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(last));
    TextStyle style;
    style.size = 20;
    style.bold = true;
    fonts_.draw(text, {x0 + 6, y0 + 4}, style);
}

bool RenderModule::saveScreenshot(const std::string& path, std::string& error) {
    // The member hides the free function of the same name, so bb:: is needed to reach it.
    return bb::saveScreenshot(renderer_, path, error);
}

void RenderModule::requestScreenshot(std::string path) {
    // Only one request is held; a second one before the next full frame replaces the first.
    screenshot_ = std::move(path);
}

} // namespace bb
