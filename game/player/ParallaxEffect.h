#pragma once

#include "engine/core/Registry.h"

#include <vector>

namespace bb {

/// Shifts background layers against the camera's sideways motion, each by a different
/// amount, so they seem to lie at different depths.
class ParallaxEffect : public Component {
  public:
    std::vector<Ref<GameObject>> backgrounds;
    float parallaxScale = 0;
    float parallaxReductionFactor = 0;
    float smoothing = 0;

    void onCreate() override;
    void onStart() override;
    void update() override;
    static void describe(TypeBuilder<ParallaxEffect>& t);

  private:
    Ref<GameObject> cam;
    Vec3 previousCamPos{};
};

} // namespace bb
