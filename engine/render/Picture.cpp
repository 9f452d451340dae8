#include "engine/render/Picture.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <array>
#include <fstream>

namespace bb {

namespace {
int wantedCount = 0;

std::uint32_t bigEndian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}
} // namespace

Picture::~Picture() {
    if (decoding_.valid()) {
        pixels_ = decoding_.get();
    }
    releasePixels();
}

std::shared_ptr<Picture> Picture::open(const std::filesystem::path& file, std::string name,
                                       std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "no image file '" + name + "'";
        return nullptr;
    }
    // Signature, then the IHDR chunk: length, type, width, height.
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (in.gcount() != static_cast<std::streamsize>(head.size()) ||
        !std::equal(std::begin(signature), std::end(signature), head.begin()) ||
        std::string(reinterpret_cast<const char*>(&head[12]), 4) != "IHDR") {
        error = "'" + name + "' is not a PNG image";
        return nullptr;
    }
    const std::uint32_t w = bigEndian(&head[16]);
    const std::uint32_t h = bigEndian(&head[20]);
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        error = "'" + name + "': image size " + std::to_string(w) + "x" + std::to_string(h) +
                " is out of range";
        return nullptr;
    }
    std::shared_ptr<Picture> picture(new Picture());
    picture->file_ = file;
    picture->name_ = std::move(name);
    picture->width_ = static_cast<int>(w);
    picture->height_ = static_cast<int>(h);
    if (pixelsWanted()) {
        // Sheets decode on worker threads while the scene goes on loading: a level's first
        // frame waits for the slowest sheet instead of all of them in a row.
        Picture* p = picture.get();
        p->decoding_ = std::async(std::launch::async, [p] {
            SDL_Surface* pixels = decode(p->file_, p->decodeError_);
            SDL_TLSCleanup(); // SDL's per-thread error text would outlive this worker
            return pixels;
        });
    }
    return picture;
}

std::shared_ptr<Picture> Picture::openBeside(const std::filesystem::path& dataFile,
                                             const std::string& dataName, const std::string& image,
                                             const char* owner, std::string& error) {
    const std::filesystem::path path(image);
    for (const auto& part : path) {
        if (part == "..") {
            error = "field 'image': '" + image + "' leaves the " + owner + " folder";
            return nullptr;
        }
    }
    if (path.is_absolute()) {
        error = "field 'image': '" + image + "' must be next to the " + owner;
        return nullptr;
    }
    const std::string name =
        (std::filesystem::path(dataName).parent_path() / path).generic_string();
    std::string openError;
    auto picture = open(dataFile.parent_path() / path, name, openError);
    if (!picture) {
        error = "field 'image': " + openError;
    }
    return picture;
}

SDL_Surface* Picture::decode(const std::filesystem::path& file, std::string& error) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (loaded == nullptr) {
        error = std::string("cannot decode the image") + ": " + IMG_GetError();
        return nullptr;
    }
    // One layout for every sheet: textures and pixel reads need no format cases.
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
    pixels_ = decoding_.valid() ? decoding_.get() : decode(file_, decodeError_);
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

} // namespace bb
