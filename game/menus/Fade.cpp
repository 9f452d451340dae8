/*
 * Fades the object's canvas group in a routine, one step per frame, and remembers the routine's id
 * so that a second call cannot start a second fade beside it.
 */
#include "game/menus/Fade.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

namespace bb {

void Fade::describe(TypeBuilder<Fade>& t) {
    t.operation("FadeMe", &Fade::FadeMe);
}

void Fade::FadeMe() {
    if (gameObject().getComponent<CanvasGroup>() == nullptr) {
        Log::line("Fade on '" + gameObject().name() + "': the object has no CanvasGroup to fade");
        return;
    }
    if (!world().routines().running(fading)) {
        fading = startRoutine(FadeOut());
    }
}

Routine Fade::FadeOut() {
    const Ref<CanvasGroup> group = gameObject().getComponent<CanvasGroup>();
    // The group is tested again after each wait, because it may be gone by the next frame.
    while (group && group->alpha() > 0) {
        // Scaled by frame time: at 0.02 s a frame, each step takes off 0.01.
        group->setAlpha(group->alpha() - alphaPerSecond * world().time().deltaTime());
        co_await nextFrame();
    }
    if (group) {
        group->setInteractable(false);
    }
    co_await nextFrame();
}

} // namespace bb
