/*
 * Reads a PNG's size from its header, decodes the pixels on a worker thread or when they are first
 * asked for, and notes which rows and columns hold anything. Both ways run the same decoding step,
 * which fills the mutable fields; getting the future's result waits for the worker and makes those
 * fields visible to the caller. The surface can be freed while the row and column notes stay.
 * Asking for the pixels after that decodes them again, unless an earlier try failed.
 */
#include "engine/render/Picture.h"

#include "engine/core/Log.h"
#include "engine/core/Threads.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <atomic>

namespace bb {

namespace {
// A plain int, unlike inFlight: workers touch only the atomic, so opening pictures and changing
// this count belong on one thread.
int wantedCount = 0;
std::atomic<int> inFlight{0};

// PNG stores numbers with the most significant byte first: 00 00 04 00 is 1024.
std::uint32_t bigEndian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}
} // namespace

Picture::~Picture() {
    // The worker holds a bare pointer to this object, so destruction waits for it and takes over
    // its surface, which is then freed below.
    if (decoding_.valid()) {
        pixels_ = decoding_.get();
    }
    releasePixels();
}

std::shared_ptr<Picture> Picture::open(const DataFolder& folder, std::string name) {
    // Signature, then the IHDR chunk: length, type, width, height.
    std::string head;
    try {
        head = folder.readHead(name, 24);
    } catch (const DataError& e) {
        if (e.kind() == DataError::Kind::Missing) {
            throw DataError("no image file '" + name + "'", e.kind());
        }
        throw;
    }
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
    // The length is tested first, so a short file is refused before its bytes are compared. The
    // chunk type lies at 12, after 8 bytes of signature and 4 of length; the width follows at 16
    // and the height at 20.
    if (head.size() != 24 || !std::equal(std::begin(signature), std::end(signature), bytes) ||
        head.compare(12, 4, "IHDR") != 0) {
        throw DataError("'" + name + "' is not a PNG image");
    }
    const std::uint32_t w = bigEndian(bytes + 16);
    const std::uint32_t h = bigEndian(bytes + 20);
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        throw DataError("'" + name + "': image size " + std::to_string(w) + "x" +
                        std::to_string(h) + " is out of range");
    }
    std::shared_ptr<Picture> picture(new Picture());
    picture->folder_ = folder;
    picture->name_ = std::move(name);
    picture->width_ = static_cast<int>(w);
    picture->height_ = static_cast<int>(h);
    // Until a decode has looked at the pixels, the whole picture counts as content, so nothing is
    // left out when drawing.
    picture->contentRows_ = {0, picture->height_};
    picture->wholeWidth_ = {{0, picture->width_}};
    // Without worker threads a sheet decodes when it is first drawn.
    if (pixelsWanted() && workerThreads) {
        // Sheets decode on worker threads while the scene goes on loading: a level's first
        // frame waits for the slowest sheet instead of all of them in a row.
        Picture* p = picture.get();
        // Counted before the worker starts, so decodesInFlight cannot miss a decode that was
        // launched but has not run yet.
        ++inFlight;
        p->decoding_ = std::async(std::launch::async, [p] {
            SDL_Surface* pixels = p->decodeHere();
            SDL_TLSCleanup(); // SDL's per-thread error text would outlive this worker
            --inFlight;
            return pixels;
        });
    }
    return picture;
}

std::shared_ptr<Picture> Picture::openBeside(const DataFolder& folder, const std::string& dataName,
                                             const std::string& image, const char* owner) {
    const std::filesystem::path path(image);
    // Whole path parts are compared: a..b.png is accepted, ../b.png is not.
    for (const auto& part : path) {
        if (part == "..") {
            throw DataError::at("", "image",
                                "'" + image + "' leaves the " + std::string(owner) + " folder");
        }
    }
    if (path.is_absolute()) {
        throw DataError::at("", "image", "'" + image + "' must be next to the " + owner);
    }
    // The image is looked up from the data file's folder: tiles/grass.json naming grass.png gives
    // tiles/grass.png.
    const std::string name =
        (std::filesystem::path(dataName).parent_path() / path).generic_string();
    try {
        return open(folder, name);
    } catch (const DataError& e) {
        // The kind is passed on, so a caller can still tell a missing file from a broken one.
        throw DataError("", "", "image", e.problem(), e.kind());
    }
}

namespace {
bool rowIsEmpty(const SDL_Surface* pixels, int y) {
    const auto* row = static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch;
    for (int x = 0; x < pixels->w; ++x) {
        if (row[x * 4 + 3] != 0) { // RGBA32: alpha is the fourth byte
            return false;
        }
    }
    return true;
}
} // namespace

Picture::OpaqueRun Picture::opaqueRun(const SDL_Surface* pixels, int y) {
    const auto* row = static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch;
    // Only the first run is kept: alphas 255, 255, 0, 255 give [0, 2). A row with no opaque pixel
    // gives an empty run at the right edge.
    int x = 0;
    while (x < pixels->w && row[x * 4 + 3] != 255) {
        ++x;
    }
    const int from = x;
    while (x < pixels->w && row[x * 4 + 3] == 255) {
        ++x;
    }
    return {from, x};
}

SDL_Surface* Picture::decodeHere() const {
    SDL_Surface* pixels = decode(folder_, name_, decodeError_);
    if (pixels != nullptr) {
        Rows rows{0, pixels->h};
        // The bounds matter for a fully transparent picture: top climbs to the height, the second
        // loop does not run, and the range is empty.
        while (rows.top < rows.bottom && rowIsEmpty(pixels, rows.top)) {
            ++rows.top;
        }
        while (rows.bottom > rows.top && rowIsEmpty(pixels, rows.bottom - 1)) {
            --rows.bottom;
        }
        contentRows_ = rows;
        opaqueRuns_.resize(static_cast<std::size_t>(pixels->h));
        for (int y = 0; y < pixels->h; ++y) {
            opaqueRuns_[static_cast<std::size_t>(y)] = opaqueRun(pixels, y);
        }
        blockColumns_.clear();
        for (int y = 0; y < pixels->h; y += blockRows) {
            blockColumns_.push_back(columnsOfBlock(pixels, y));
        }
    }
    return pixels;
}

Picture::ColumnRuns Picture::columnsOfBlock(const SDL_Surface* pixels, int y0) {
    std::vector<bool> shown(static_cast<std::size_t>(pixels->w), false);
    for (int y = y0; y < std::min(y0 + blockRows, pixels->h); ++y) {
        const auto* row = static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch;
        for (int x = 0; x < pixels->w; ++x) {
            if (row[x * 4 + 3] != 0) {
                shown[static_cast<std::size_t>(x)] = true;
            }
        }
    }
    ColumnRuns runs;
    for (int x = 0; x < pixels->w; ++x) {
        if (!shown[static_cast<std::size_t>(x)]) {
            continue;
        }
        // The stored end is exclusive, so the difference is the width of the gap. With a run [0,
        // 10), column 20 leaves a gap of 10 and extends it to [0, 21); column 30 leaves 20 and
        // starts a new run.
        if (!runs.empty() && x - runs.back().second < blockRows) {
            runs.back().second = x + 1;
        } else {
            runs.emplace_back(x, x + 1);
        }
    }
    return runs;
}

const Picture::ColumnRuns& Picture::contentColumns(int y) const {
    static const ColumnRuns none;
    if (y < 0 || y >= height_) {
        return none;
    }
    const auto block = static_cast<std::size_t>(y / blockRows);
    // Blocks count from the top of the picture: row 37 is in block 2, rows 32 to 47. With no
    // blocks noted yet, the whole width stands in.
    return block < blockColumns_.size() ? blockColumns_[block] : wholeWidth_;
}

bool Picture::rowOpaque(int y, int x0, int x1) const {
    if (y < 0 || static_cast<std::size_t>(y) >= opaqueRuns_.size()) {
        return false;
    }
    const OpaqueRun& run = opaqueRuns_[static_cast<std::size_t>(y)];
    // Since just one run per row is known, a range in a later opaque run answers false. That costs
    // some drawing but hides nothing wrongly.
    return run.from <= x0 && x1 <= run.to;
}

SDL_Surface* Picture::decode(const DataFolder& folder, const std::string& name,
                             std::string& error) {
    std::string bytes;
    try {
        bytes = folder.read(name);
    } catch (const DataError& e) {
        error = std::string("cannot read the image") + ": " + e.problem();
        return nullptr;
    }
    // The stream reads straight from bytes, which therefore has to live until the load returns.
    // The 1 makes the loader close the stream, also on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw == nullptr ? nullptr : IMG_Load_RW(rw, 1);
    if (loaded == nullptr) {
        error = std::string("cannot decode the image") + ": " + IMG_GetError();
        return nullptr;
    }
    // One layout for every sheet: textures and pixel reads need no format cases. Most PNGs
    // come in it already; a copy would double the peak memory of a sheet.
    if (loaded->format->format == SDL_PIXELFORMAT_RGBA32) {
        return loaded;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (converted == nullptr) {
        error = std::string("cannot convert the image") + ": " + SDL_GetError();
    }
    return converted;
}

SDL_Surface* Picture::pixels() const {
    if (pixels_ != nullptr || failed_) {
        return pixels_;
    }
    // get leaves the future invalid, so a call after releasePixels decodes on the calling thread.
    pixels_ = decoding_.valid() ? decoding_.get() : decodeHere();
    if (pixels_ == nullptr) {
        failed_ = true;
        // "cannot decode the image 'NAME': why"
        const auto colon = decodeError_.find(':');
        Log::line(decodeError_.substr(0, colon) + " '" + name_ + "'" + decodeError_.substr(colon));
    }
    return pixels_;
}

void Picture::releasePixels() const {
    if (pixels_ != nullptr) {
        SDL_FreeSurface(pixels_);
        pixels_ = nullptr;
    }
}

void Picture::setPixelsWanted(bool wanted) {
    wantedCount += wanted ? 1 : -1;
    if (wantedCount < 0) {
        wantedCount = 0;
    }
}

bool Picture::pixelsWanted() {
    return wantedCount > 0;
}

int Picture::decodesInFlight() {
    return inFlight.load();
}

} // namespace bb
