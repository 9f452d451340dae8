#pragma once

#include "engine/core/DataFolder.h"

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SDL_Surface;

namespace bb {

/// A PNG sheet under data/ (an atlas or a tile set). Opening it reads only the header, so
/// headless runs never decode pixels; the pixels are decoded when something draws it.
class Picture {
  public:
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    /// Checks that the file `name` of the folder is a PNG and reads its size (only its
    /// header). Throws DataError naming the file.
    static std::shared_ptr<Picture> open(const DataFolder& folder, std::string name);

    /// Opens the sheet that a data file (an atlas, a tile set) names in its field "image":
    /// a file next to it, never one reached through ".." or an absolute path. `owner` names
    /// the kind of file in messages ("atlas"); the DataError names the field "image".
    static std::shared_ptr<Picture> openBeside(const DataFolder& folder,
                                               const std::string& dataName,
                                               const std::string& image, const char* owner);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }

    /// The decoded pixels, decoded on the first call. Null (with one log line naming the file)
    /// when the file cannot be decoded.
    SDL_Surface* pixels() const;
    /// Whether the pixels are in memory, or on their way from a decode already started.
    bool decoded() const { return pixels_ != nullptr || decoding_.valid(); }
    /// Rows [top, bottom) that hold any pixel that is not fully transparent; known once the
    /// pixels were decoded (the whole height before). Kept after the pixels are freed.
    struct Rows {
        int top = 0;
        int bottom = 0;
    };
    Rows contentRows() const { return contentRows_; }
    /// Whether every pixel of row `y` in columns [x0, x1) is fully opaque; false before the
    /// pixels were decoded.
    bool rowOpaque(int y, int x0, int x1) const;
    /// Rows come in blocks of this many, each with one list of content columns.
    static constexpr int blockRows = 16;
    /// Column runs [from, to) that hold every pixel of the block of rows holding `y` that is not
    /// fully transparent, left to right; gaps narrower than a block are not worth a cut and are
    /// kept in. The whole width before the pixels were decoded, none outside the picture.
    using ColumnRuns = std::vector<std::pair<int, int>>;
    const ColumnRuns& contentColumns(int y) const;
    /// Frees the decoded pixels (the renderer keeps a texture instead).
    void releasePixels() const;

    /// While some renderer exists, newly opened pictures decode at once, so that a sprite first
    /// shown in the middle of a level does not stall its frame.
    static void setPixelsWanted(bool wanted);
    static bool pixelsWanted();
    /// Sheets whose decode has started and not yet finished (a scene still coming in).
    static int decodesInFlight();

  private:
    Picture() = default;
    /// Reads, decodes and converts the file; safe on any thread (it touches nothing shared).
    static SDL_Surface* decode(const DataFolder& folder, const std::string& name,
                               std::string& error);
    /// Decodes and notes the content rows and the opaque runs.
    SDL_Surface* decodeHere() const;
    struct OpaqueRun;
    static OpaqueRun opaqueRun(const SDL_Surface* pixels, int y);
    DataFolder folder_{std::filesystem::path()};
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    mutable SDL_Surface* pixels_ = nullptr;
    // A decode started when the picture was opened, running beside the scene load.
    mutable std::future<SDL_Surface*> decoding_;
    mutable std::string decodeError_;
    mutable bool failed_ = false;
    mutable Rows contentRows_;
    // Per row, the first run of fully opaque pixels [from, to).
    struct OpaqueRun {
        int from = 0;
        int to = 0;
    };
    mutable std::vector<OpaqueRun> opaqueRuns_;
    mutable std::vector<ColumnRuns> blockColumns_;
    ColumnRuns wholeWidth_;
    static ColumnRuns columnsOfBlock(const SDL_Surface* pixels, int y0);
};

} // namespace bb
