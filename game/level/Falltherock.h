#pragma once

#include "engine/core/Registry.h"
#include "engine/core/SelfCheck.h"

namespace bb {

class FallenRock;

/// The trigger area that drops a rock when the hero walks in.
class Falltherock : public Component, public SelfCheck {
  public:
    Ref<FallenRock> fallrock;

    void onTriggerEnter(Collider& other) override;
    void check(std::vector<FieldProblem>& problems) const override;
    static void describe(TypeBuilder<Falltherock>& t);
};

} // namespace bb
