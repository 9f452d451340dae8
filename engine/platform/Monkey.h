#pragma once

#include "engine/core/Random.h"
#include "engine/input/InputScript.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bb {

class World;

/// Random play for a headless soak: key presses and releases, gamepad buttons and fingers
/// held for a while, the axis, mouse clicks anywhere and, most often, clicks on a button the
/// current scene shows, so that it finds its way through the menus as scenes change.
class Monkey {
  public:
    explicit Monkey(std::uint64_t seed) : random_(seed) {}

    /// Before a frame: lets go of what is due and decides this frame's presses.
    void step(World& world);
    /// Presses, releases, touches and clicks made so far.
    std::uint64_t events() const { return events_; }

  private:
    /// Something held until a time of the run's unscaled clock.
    struct Held {
        enum class Kind { Key, Button, Finger, Mouse } kind;
        std::string key;
        NamedButton button = NamedButton::AButton;
        int finger = 0;
        Vec2 at;
        double until = 0;
    };
    void press(World& world, double now);
    void release(World& world, const Held& held);
    void clickAButton(World& world, double now);
    bool fingerHeld(int finger) const;
    Vec2 anywhere();

    Random random_;
    std::vector<Held> held_;
    std::uint64_t events_ = 0;
};

} // namespace bb
