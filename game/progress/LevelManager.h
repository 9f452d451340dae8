#pragma once

#include "engine/core/Registry.h"
#include "engine/render/Color.h"

#include <vector>

namespace bb {

class Button;
class Text;

/// One level button of the level selection: reads its level's unlock and stars from the save
/// on start, shows the lock or the number and the lit stars, and loads the level when clicked.
class LevelManager : public Component {
  public:
    int levelnum = 0;
    bool isClosed = false;
    int starnumbers = 0;
    Ref<GameObject> StarCounter;
    Ref<GameObject> Lock;

    void onStart() override;
    void OpenLevel();
    /// Reads the save again and shows it from the scene's own look (after an erase).
    void ShowProgress();

    static void describe(TypeBuilder<LevelManager>& t);

  private:
    void LevelLoad(int levelindex);

    Ref<Button> button;
    Ref<Text> text;
    bool started = false;
    bool closedInScene = false;
    int starsInScene = 0;
    std::vector<Color> starColorsInScene;
};

} // namespace bb
