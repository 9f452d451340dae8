/*
 * Runs coroutines in reusable slots and wakes them by game time or by frame. Starting a routine
 * runs it to its first pause, where the awaited object queues a wake for its slot. resumeDue later
 * takes due wakes and resumes their routines, and a finished or stopped routine gives its slot
 * back.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"

#include <exception>

namespace bb {

// The exception is swallowed here. The coroutine then reaches its final pause, so resume sees it
// as done and frees the slot.
void Routine::promise_type::unhandled_exception() noexcept {
    Log::line("timed routine ended by an exception");
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.scheduler->scheduleAfter(p.slot, seconds);
}

void WaitNextFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.scheduler->scheduleNextFrame(p.slot);
}

Routines::~Routines() {
    for (auto& s : slots_) {
        if (s.handle) {
            s.handle.destroy();
        }
    }
}

Routines::Id Routines::start(Routine routine) {
    Routine::Handle h = routine.release();
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[slot].handle = h;
    slots_[slot].stopRequested = false;
    h.promise().scheduler = this;
    h.promise().slot = slot;
    ++live_;
    // Taken before resuming: a routine that ends at once is freed, which raises the generation,
    // and this id then reads as not running.
    Id id{slot, slots_[slot].generation};
    resume(slot);
    return running(id) ? id : Id{};
}

bool Routines::running(Id id) const {
    return id.slot != 0 && id.slot < slots_.size() && slots_[id.slot].generation == id.generation &&
           slots_[id.slot].handle;
}

void Routines::stop(Id id) {
    if (!running(id)) {
        return;
    }
    if (id.slot == current_) {
        // Destroying a coroutine from inside itself is undefined: finish it once it pauses.
        slots_[id.slot].stopRequested = true;
        return;
    }
    free(id.slot);
}

void Routines::free(std::uint32_t slot) {
    slots_[slot].handle.destroy();
    slots_[slot].handle = nullptr;
    // Makes old ids and wakes still queued for this slot stale, so they can't touch its next
    // routine.
    ++slots_[slot].generation;
    freeSlots_.push_back(slot);
    --live_;
}

void Routines::resume(std::uint32_t slot) {
    // A routine may start another from inside itself; the outer slot is restored once the inner
    // one pauses.
    const std::uint32_t outer = current_;
    current_ = slot;
    slots_[slot].handle.resume();
    current_ = outer;
    if (slots_[slot].handle.done() || slots_[slot].stopRequested) {
        free(slot);
    }
}

void Routines::scheduleAfter(std::uint32_t slot, float seconds) {
    // The running order number breaks ties: wakes for the same time resume in the order they were
    // requested.
    Wake w{*clock_ + static_cast<double>(seconds), order_++, slot, slots_[slot].generation, false};
    // Held back until resumeDue ends. Otherwise wait(0) at time 10 would queue a wake for 10, be
    // due again at once and loop for ever.
    if (resuming_) {
        addedWhileResuming_.push_back(w);
    } else {
        timed_.push(w);
    }
}

void Routines::scheduleNextFrame(std::uint32_t slot) {
    Wake w{0, order_++, slot, slots_[slot].generation, true};
    if (resuming_) {
        addedWhileResuming_.push_back(w);
    } else {
        nextFrame_.push_back(w);
    }
}

void Routines::resumeDue() {
    resuming_ = true;
    std::vector<Wake> frameWaiters;
    frameWaiters.swap(nextFrame_);
    for (const Wake& w : frameWaiters) {
        if (slots_[w.slot].generation == w.generation && slots_[w.slot].handle) {
            resume(w.slot);
        }
    }
    const double now = *clock_;
    while (!timed_.empty() && timed_.top().time <= now) {
        // Copied, because pop invalidates the reference from top().
        const Wake w = timed_.top();
        timed_.pop();
        if (slots_[w.slot].generation == w.generation && slots_[w.slot].handle) {
            resume(w.slot);
        }
    }
    resuming_ = false;
    for (const Wake& w : addedWhileResuming_) {
        if (w.nextFrame) {
            nextFrame_.push_back(w);
        } else {
            timed_.push(w);
        }
    }
    addedWhileResuming_.clear();
}

} // namespace bb
