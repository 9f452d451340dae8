/*
 * Lists the images on an object and everything below it, each parent before its children.
 * LevelManager relies on this order, since it treats the position in the list as the star's
 * number.
 */
#include "game/progress/StarImages.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace bb {

namespace {

void collect(GameObject& object, bool activeOnly, std::vector<Image*>& out) {
    // Skips the whole branch, as children of an inactive object are inactive in the hierarchy too.
    if (activeOnly && !object.activeInHierarchy()) {
        return;
    }
    for (Image* image : object.getComponents<Image>()) {
        out.push_back(image);
    }
    for (GameObject* child : object.children()) {
        collect(*child, activeOnly, out);
    }
}

} // namespace

std::vector<Image*> starImages(GameObject& holder, bool activeOnly) {
    std::vector<Image*> images;
    collect(holder, activeOnly, images);
    return images;
}

} // namespace bb
