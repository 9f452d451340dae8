#pragma once

#include "engine/core/Coroutine.h"

#include <cstdint>
#include <queue>
#include <vector>

namespace bb {

class Routines;

/// A timed routine: a coroutine owned by a component. `co_await wait(s)` pauses it for s
/// seconds of scaled game time, `co_await nextFrame()` until the next frame.
class Routine {
  public:
    struct promise_type {
        Routines* scheduler = nullptr;
        std::uint32_t slot = 0;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) {
            handle_.destroy();
        }
    }
    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(float seconds) {
    return {seconds};
}
inline WaitNextFrame nextFrame() {
    return {};
}

/// Scheduler of timed routines. A frame in which none is due costs a look at the heap's top.
class Routines {
  public:
    struct Id {
        std::uint32_t slot = 0;
        std::uint32_t generation = 0;
    };
    explicit Routines(const double* clock) : clock_(clock) {}
    ~Routines();
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;

    /// Runs the routine up to its first pause and returns its id (empty if it already ended).
    Id start(Routine routine);
    /// Ends a routine; safe to call from inside the routine itself or on one already over.
    void stop(Id id);
    bool running(Id id) const;
    /// Resumes every routine that is due. Routines that pause again here wait at least for
    /// the next call.
    void resumeDue();
    std::size_t count() const { return live_; }

    void scheduleAfter(std::uint32_t slot, float seconds);
    void scheduleNextFrame(std::uint32_t slot);

  private:
    struct Slot {
        Routine::Handle handle;
        std::uint32_t generation = 1;
        bool stopRequested = false;
    };
    struct Wake {
        double time;
        std::uint64_t order;
        std::uint32_t slot;
        std::uint32_t generation;
        bool nextFrame;
        bool operator>(const Wake& o) const {
            return time != o.time ? time > o.time : order > o.order;
        }
    };
    void resume(std::uint32_t slot);
    void free(std::uint32_t slot);

    const double* clock_;
    std::vector<Slot> slots_ = std::vector<Slot>(1);
    std::vector<std::uint32_t> freeSlots_;
    std::priority_queue<Wake, std::vector<Wake>, std::greater<>> timed_;
    std::vector<Wake> nextFrame_;
    std::vector<Wake> addedWhileResuming_;
    bool resuming_ = false;
    std::uint32_t current_ = 0;
    std::uint64_t order_ = 0;
    std::size_t live_ = 0;
};

} // namespace bb
