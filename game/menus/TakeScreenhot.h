#pragma once

#include "engine/core/Registry.h"

#include <filesystem>

namespace bb {

/// The screenshot key ("Screenshot" in data/input.json, F2): saves what the screen shows as
/// "Screenshot<N>.png" in the player's folder. Numbers go on from the highest already there,
/// so a new scene or run never writes over an earlier picture. With two in a scene, one press
/// still makes one picture.
class TakeScreenhot : public Component {
  public:
    static constexpr const char* prefix = "Screenshot";
    static constexpr const char* extension = ".png";

    /// One more than the highest N of the "Screenshot<N>.png" files in `folder`; 1 when there
    /// is none (or no folder). Other names are not counted.
    static int nextNumber(const std::filesystem::path& folder);

    void update() override;

    static void describe(TypeBuilder<TakeScreenhot>& t);

  private:
    int ScreenShotInt = 1;
};

} // namespace bb
