// Scenes and templates: one file of objects, checked by the registry, built with the real
// templates and run for a few frames.
#include "engine/core/Blueprint.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto world = bb::fuzz::gameWorld(BLADEBOW_DATA_DIR);
    bb::fuzz::loadAndRun(*world, [&] {
        const std::string file = "scenes/fuzz.json";
        auto doc =
            std::make_shared<const bb::Json>(bb::parseJson(bb::fuzz::text(data, size), file));
        bb::Blueprint::compile(*world, file, doc)->build(*world, nullptr);
    });
    return 0;
}
