// Sprite atlases beside the game's sprite sheets.
#include "engine/render/SpriteAtlas.h"
#include "tests/fuzz/FuzzSupport.h"

// Parses the input in memory as atlas text against the real data folder, whose object is built
// once per process.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bb::DataFolder folder(BLADEBOW_DATA_DIR);
    try {
        bb::SpriteAtlas::parse(bb::fuzz::text(data, size), folder, "sprites/fuzz.json");
    } catch (const bb::DataError&) {
    }
    return 0;
}
