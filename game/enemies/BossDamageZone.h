#pragma once

#include "engine/core/Registry.h"

namespace bb {

class Enemy_Div;
class PlayerController;

/// What the boss's two damage zones share. A zone is a trigger area on a scene object of its
/// own under the boss; it is live while the boss's flag for it is set, and while it is live
/// and the hero is inside it takes the zone's damage on every physics step. Contact is kept
/// whatever the flag, so a hero who came in while the zone was idle is hit from the first step
/// it is live. A level without a boss leaves its zones idle.
class BossDamageZone : public Component {
  public:
    /// One hit, whatever the flag and the contact, for an animation event.
    void AlternativeDamagePlayer();

    void onStart() override;
    void fixedUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(TypeBuilder<BossDamageZone>& t);

  protected:
    explicit BossDamageZone(int damage);

    /// Looks up the zone's own trigger area.
    virtual void lookUpArea() = 0;
    /// Copies the boss's flag for this zone into the zone's own copy; returns the copy.
    virtual bool followBoss(const Enemy_Div& boss) = 0;

  private:
    void DamagePlayer();
    Routine CanAttackAgain(float waitTime);

    Ref<PlayerController> player;
    Ref<Enemy_Div> div;
    bool isplayercolliding = false;
    // Set by every hit and cleared just after; no hit waits for it, so the damage comes on
    // every physics step whatever the frame rate.
    bool wasbeaten = false;
    int givendamagetoplayer;
};

} // namespace bb
