// Input scripts, as --input reads them.
#include "engine/input/InputScript.h"
#include "tests/fuzz/FuzzSupport.h"

// Parses the input as a script and turns each event of an accepted one back into a line of text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bb::Log::setEcho(false);
    bb::InputScript script;
    std::string error;
    if (bb::parseInputScript(bb::fuzz::text(data, size), "fuzz.txt", script, error)) {
        for (const auto& event : script.events) {
            bb::scriptLine(event);
        }
    }
    return 0;
}
