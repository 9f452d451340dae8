#include "engine/ui/Image.h"

#include <algorithm>

namespace bb {

void Image::setFillAmount(float amount) {
    fill_.value = std::clamp(amount, 0.0f, 1.0f);
}

void Image::describe(TypeBuilder<Image>& t) {
    describeGraphic(t);
    t.field("sprite", &Image::sprite_)
        .field("fillAmount", &Image::fill_)
        .field("preserveAspect", &Image::preserveAspect_)
        .field("sliced", &Image::sliced_);
}

} // namespace bb
