// Tiled maps: read, translated into objects with the game's templates, and run.
#include "engine/tiled/TiledScene.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bb::fuzz::writeInput("levels/fuzz.tmj", bb::fuzz::text(data, size));
    auto world = bb::fuzz::gameWorld(bb::fuzz::dataCopy());
    bb::fuzz::loadAndRun(*world, [&] { bb::loadTiledScene(*world, "levels/fuzz.tmj"); });
    return 0;
}
