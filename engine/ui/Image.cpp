/*
 * Registers the image's data fields; the sprite swapped in by state is not among them.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace bb {

void Image::describe(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite_)
        .field("fillAmount", &Image::fill_)
        .field("preserveAspect", &Image::preserveAspect_)
        .field("sliced", &Image::sliced_);
}

} // namespace bb
