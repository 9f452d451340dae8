#pragma once

#include "engine/core/Handle.h"

namespace bb {

class Animator;
class AnimatorController;

/// A float or bool animator parameter that one component alone writes, every step. The
/// animator ignores a write of the value it already holds, so such a write is left out here
/// along with its look-up by name. Its values change only by writes and by the rebuild a new
/// controller brings, so the value kept counts for the same animator and controller only;
/// after a controller swap call forget(), since swapping back rebuilds the values too.
class OwnedParameter {
  public:
    explicit OwnedParameter(const char* name) : name_(name) {}

    void setFloat(Animator& animator, float value);
    void setBool(Animator& animator, bool value);
    void forget() { animator_ = nullptr; }

  private:
    /// Whether the animator holds `value` from the last write (NaN never compares equal, and
    /// the animator writes it every time).
    bool holds(const Animator& animator, float value) const;
    void keep(Animator& animator, float value);

    const char* name_;
    Ref<Animator> animator_;
    const AnimatorController* controller_ = nullptr;
    float value_ = 0;
};

} // namespace bb
