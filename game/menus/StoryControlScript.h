#pragma once

#include "engine/core/Registry.h"

#include <array>

namespace bb {

class Animator;

/// Turns the pages of a picture story: the scene's animator plays one state per page
/// ("Page1", "Page2", "Page3"), whose events show and hide the pages and whose last event
/// leads on (into level 1 behind the loading screen, or to the menu). The player may turn
/// the page early with any key, gamepad button or tap (past the last page the story ends),
/// skip the whole story (`Skip`, a button) or go back to the menu (Escape, gamepad B).
class StoryControlScript : public Component {
  public:
    static constexpr int pageCount = 3;

    Ref<GameObject> txtstory_1;
    Ref<GameObject> txtstory_2;
    Ref<GameObject> txtstory_3;
    /// Plays the pages; without it the first page shows until the player turns it.
    Ref<Animator> animator;
    /// The story ends in the menu rather than in level 1 (the end scene).
    bool endsInMenu = false;

    void onStart() override;
    void update() override;

    void ActivateObject_1();
    void ActivateObject_2();
    void ActivateObject_3();
    void DeactivatObject_1();
    void DeactivatObject_2();
    void DeactivatObject_3();
    /// The loading screen, then level 1.
    void OpenFirstLevelLoad();
    /// The menu, without a loading screen.
    void OpenMenu();
    /// The next page now; past the last one, the end of the story.
    void NextPage();
    /// Straight to where the story leads.
    void Skip();

    /// The page on show, 1 to 3; 0 before the first.
    int page() const { return shown; }

    static void describe(TypeBuilder<StoryControlScript>& t);

  private:
    GameObject* pageObject(int number) const;
    void showPage(int number, bool visible);
    int lastPage() const;
    void leave(int scene, bool loadingScreen);

    int shown = 0;
    bool leaving = false;
};

} // namespace bb
