#pragma once

#include "engine/core/EngineModule.h"
#include "engine/core/Handle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace bb {

class Component;
class World;

/// What happens to the application from outside the game.
enum class AppEvent {
    FocusLost,
    FocusGained,
    /// Sent to the background or minimised: save now, the process may not come back.
    EnteredBackground,
    EnteredForeground,
    /// The gamepad the player was using was unplugged.
    GamepadRemoved,
};
const char* appEventName(AppEvent event);

/// Observers of application events. Reached as `world.module<AppEvents>()`. Listeners run at
/// once, on the main thread, in the order they subscribed. Going to the background also
/// flushes the world's preference store, after the listeners have had their say.
class AppEvents : public EngineModule {
  public:
    using Listener = std::function<void(AppEvent)>;
    struct Registry;

    /// A move-only token: the subscription ends when it is destroyed or reset, so a component
    /// that keeps it as a member is never called after its end.
    class Subscription {
      public:
        Subscription() = default;
        ~Subscription() { reset(); }
        Subscription(Subscription&& o) noexcept;
        Subscription& operator=(Subscription&& o) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        void reset();
        bool active() const;

      private:
        friend class AppEvents;
        Subscription(std::weak_ptr<Registry> registry, std::uint64_t id)
            : registry_(std::move(registry)), id_(id) {}
        std::weak_ptr<Registry> registry_;
        std::uint64_t id_ = 0;
    };

    /// `world` (may be null) is the world whose preference store is flushed on going to the
    /// background.
    explicit AppEvents(World* world = nullptr);
    ~AppEvents() override;

    [[nodiscard]] Subscription subscribe(Listener listener);
    /// Subscribes for as long as `owner` lives; it is called only while `owner` is active and
    /// enabled. No token to keep.
    void subscribe(Component& owner, Listener listener);

    /// Delivers an event. Repeats of the current state (a second "focus lost", a minimise
    /// while already in the background) are dropped, so listeners see each change once.
    void post(AppEvent event);

    bool focused() const { return focused_; }
    bool inBackground() const { return background_; }
    std::size_t listenerCount() const;

  private:
    std::shared_ptr<Registry> registry_;
    World* world_;
    bool focused_ = true;
    bool background_ = false;
};

} // namespace bb
