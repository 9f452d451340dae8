// Tiled tile sets (.tsj) beside the game's tile pictures.
#include "engine/render/TileSet.h"
#include "tests/fuzz/FuzzSupport.h"

// Parses the input as a tile set and then queries the tiles of an accepted one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bb::DataFolder folder(BLADEBOW_DATA_DIR);
    try {
        auto set =
            bb::TileSet::parse(bb::fuzz::text(data, size), folder, "levels/tilesets/fuzz.tsj");
        bb::PixelRect rect;
        // Stops at the first id without a rectangle, or after 64, so that a huge tile count cannot
        // slow a run.
        for (int id = 0; id < 64 && set->tileRect(id, rect); ++id) {
            set->tileFlag(id, "solid");
        }
    } catch (const bb::DataError&) {
    }
    return 0;
}
