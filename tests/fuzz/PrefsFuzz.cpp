// The preference file as the game finds it in the user folder, damaged in any way.
#include "engine/prefs/Prefs.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = bb::fuzz::dataCopy() / "prefs-fuzz";
    std::filesystem::remove_all(folder);
    bb::fuzz::writeInput("prefs-fuzz/prefs.json", bb::fuzz::text(data, size));
    bb::Prefs prefs(folder);
    prefs.setInt("IsSoundActive", prefs.getInt("IsSoundActive", 1));
    prefs.setString("GameLanguage", prefs.getString("GameLanguage", "EN"));
    prefs.flush();
    bb::Prefs again(folder);
    return 0;
}
