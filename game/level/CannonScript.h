#pragma once

#include "engine/core/Registry.h"
#include "engine/core/SelfCheck.h"

namespace bb {

/// A cannon hanging from a ceiling: its animation calls Fire on the shot frame, which puts a
/// ball at the gun's tip. The ball flies along the barrel: straight down, or as the cannon is
/// turned in the level.
class CannonScript : public Component, public SelfCheck {
  public:
    Ref<GameObject> gunTip;
    TemplateRef bullet;

    /// The gun's tip and the projectile template.
    void check(std::vector<FieldProblem>& problems) const override;

    static void describe(TypeBuilder<CannonScript>& t);

  private:
    void Fire();
};

} // namespace bb
