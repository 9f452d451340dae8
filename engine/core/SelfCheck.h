#pragma once

#include <string>
#include <vector>

namespace bb {

/// One thing wrong with the values a scene gave a component.
struct FieldProblem {
    std::string field;
    std::string what;
};

/// A component that can tell, right after its scene is built and before any of its hooks run,
/// whether the values it was given can work (a list that must not be empty, an index inside
/// it, a point it needs). Scene loaders ask every component that has it and refuse the scene
/// at the first problem, so that a bad level never starts instead of failing in play.
class SelfCheck {
  public:
    virtual void check(std::vector<FieldProblem>& problems) const = 0;

  protected:
    ~SelfCheck() = default;
};

} // namespace bb
