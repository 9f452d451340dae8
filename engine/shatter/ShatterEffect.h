#pragma once

#include "engine/core/Registry.h"
#include "engine/physics/PhysicsFields.h"

#include <string>

namespace bb {

/// Breaks its object's sprite into fragments. shatter() cuts the sprite's picture, as drawn
/// (scale, flips, rotation), into convex pieces; each piece becomes an object of its own
/// tagged by "fragmentTag", on the object's physics layer, with a RigidBody and a
/// PolygonCollider, all children of one new holder object (a FragmentGroup, which draws
/// them). The object itself is hidden at once and destroyed at the end of the frame.
/// Fragments start with the object's velocity; pushing them apart is the ExplosionForce's job.
///
/// Data: "minPieces", "maxPieces" (how many pieces, drawn from the world's random generator;
/// 6 to 16, default 6 and 10), "mass" (kg, shared among the pieces by area, default 1),
/// "dropCollidersAfter" (seconds after which the fragments lose their colliders and fall
/// away; 0, the default, never), "removeAfter" (seconds after which the holder and its
/// fragments are destroyed; 0, the default, never), "fragmentTag" (the fragments' tag,
/// default "Destroyable").
/// Operation: "Shatter".
class ShatterEffect : public Component {
  public:
    static constexpr int fewestPieces = 6;
    static constexpr int mostPieces = 16;
    static constexpr const char* defaultFragmentTag = "Destroyable";

    /// Breaks the sprite now and returns the holder of the fragments. Null, with a log line,
    /// when there is nothing to break (no sprite renderer, a picture too small); null without
    /// one when the object is already broken.
    GameObject* shatter();

    int minPieces() const { return minPieces_; }
    int maxPieces() const { return maxPieces_; }
    float mass() const { return mass_.value; }

    void onCreate() override;

    static void describe(TypeBuilder<ShatterEffect>& t);

  private:
    void checkPieces();

    int minPieces_ = 6;
    int maxPieces_ = 10;
    PositiveFloat mass_{1};
    NonNegativeFloat dropAfter_{0};
    NonNegativeFloat removeAfter_{0};
    std::string fragmentTag_ = defaultFragmentTag;
    bool shattered_ = false;
};

} // namespace bb
