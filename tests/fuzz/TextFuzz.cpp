// The texts XML, in each of the game's languages.
#include "engine/l10n/Localisation.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bb::fuzz::writeInput("text/fuzz.xml", bb::fuzz::text(data, size));
    bb::World world(bb::fuzz::dataCopy());
    bb::Localisation texts(world, "text/fuzz.xml");
    for (const char* code : {"EN", "RU", "AZ"}) {
        texts.selectLanguage(code);
        texts.text("play");
    }
    return 0;
}
