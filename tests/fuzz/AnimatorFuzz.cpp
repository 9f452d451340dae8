// Animator controllers, with the game's atlases for their clips.
#include "engine/animation/AnimatorController.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bb::fuzz::writeInput("animators/fuzz.json", bb::fuzz::text(data, size));
    bb::GameData game(bb::fuzz::dataCopy());
    try {
        bb::AnimatorController::loadAsset(game.assetPath("animators/fuzz.json"));
    } catch (const bb::DataError&) {
    }
    return 0;
}
