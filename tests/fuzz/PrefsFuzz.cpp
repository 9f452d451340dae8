// The preference file as the game finds it in the user folder, damaged in any way.
#include "engine/prefs/Prefs.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // In memory where there is such a folder: every flush syncs to the disk.
    static const std::filesystem::path folder =
        (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : bb::fuzz::dataCopy()) /
        ("bladebow-prefs-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / bb::Prefs::fileName, std::ios::binary) << bb::fuzz::text(data, size);
    {
        bb::Prefs prefs(folder);
        prefs.setInt("IsSoundActive", prefs.getInt("IsSoundActive", 1));
        prefs.setString("GameLanguage", prefs.getString("GameLanguage", "EN"));
        prefs.flush();
    }
    bb::Prefs again(folder); // what the flush wrote must read back
    return 0;
}
