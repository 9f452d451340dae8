// The command line: the input's lines are the arguments.
#include "engine/platform/Runner.h"
#include "tests/fuzz/FuzzSupport.h"

#include <sstream>
#include <vector>

// Splits the input into arguments and parses them; accepted options then go on to the headless
// frame time and the help text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"bladebow"};
    std::stringstream in(bb::fuzz::text(data, size));
    for (std::string word; std::getline(in, word);) {
        words.push_back(word);
    }
    // Filled only once the words are complete: a growing vector may move its strings and leave
    // these pointers dangling.
    std::vector<const char*> argv;
    for (const auto& w : words) {
        argv.push_back(w.c_str());
    }
    bb::RunOptions options;
    std::string error;
    if (bb::parseRunOptions(static_cast<int>(argv.size()), argv.data(), options, error)) {
        bb::Runner::headlessFrameSecondsFor(options);
        bb::runOptionsHelp(options);
    }
    return 0;
}
