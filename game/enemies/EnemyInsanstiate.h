#pragma once

#include "engine/core/Registry.h"

#include <vector>

namespace bb {

class BoxCollider;

/// Wakes the enemies placed (inactive) behind it when the hero walks into its trigger area,
/// then removes itself a second later. The enemies must not be its children, or they would
/// go with it.
class EnemyInsanstiate : public Component {
  public:
    /// One enemy to activate; may be empty.
    Ref<GameObject> Enemy;
    /// Further enemies to activate, in order; entries may be empty.
    std::vector<Ref<GameObject>> Enemies;

    void onStart() override;
    /// A collider tagged "Player" wakes the enemies; any other changes nothing.
    void onTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<EnemyInsanstiate>& t);

  private:
    void ActivateEnemies();

    // The spawner's own trigger area; looked up for the level data, not used further.
    Ref<BoxCollider> box;
};

} // namespace bb
