#pragma once

#include "engine/core/Registry.h"
#include "engine/core/SelfCheck.h"

namespace bb {

/// A trigger area that shows a prepared object (a tutorial panel) `DelayTime` seconds of game
/// time after the hero walks in. Every entry shows it again; the panel closes itself.
class Tutorial_Activation : public Component, public SelfCheck {
  public:
    Ref<GameObject> activationobject;
    float DelayTime = 0;

    void onTriggerEnter(Collider& other) override;
    /// A tutorial needs its panel and a delay of 0 or more.
    void check(std::vector<FieldProblem>& problems) const override;
    static void describe(TypeBuilder<Tutorial_Activation>& t);

  private:
    Routine ShowAfterDelay();
};

} // namespace bb
