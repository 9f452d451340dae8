#pragma once

#include "tools/autoplay/LevelPlay.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace bb {

/// A stretch of play: controls held for some frames. Attack and switch go down on its first
/// frame only.
struct Segment {
    Controls controls;
    int frames = 0;
    /// The controls of its frame `i`.
    Controls at(int i) const {
        Controls c = controls;
        c.attack = c.attack && i == 0;
        c.swap = c.swap && i == 0;
        return c;
    }
};

/// Plays the segments one after the other.
void playSegments(LevelPlay& play, const std::vector<Segment>& segments);

struct PlannerOptions {
    /// Branches looking ahead at the same time.
    int workers = 4;
    /// Frames of one move of the search.
    int moveFrames = 12;
    /// Moves tried from, per goal, before the goal is given up.
    int budget = 400;
};

struct PlanOutcome {
    std::vector<Segment> segments;
    Sight end;
    /// Goals at which the first line of play the player chose (the best-looking move, move
    /// after move, with no looking back) ended in the hero's death.
    int firstTryDeaths = 0;
    /// Coins and enemies given up as out of reach.
    int goalsGivenUp = 0;
};

/// Plays a level goal by goal (the nearest coin or enemy, then the finish), finding the way
/// to each by a best-first search over short moves. Each move is tried in a branch of the
/// running game and judged by what the player then sees.
class Planner {
  public:
    using Progress = std::function<void(const std::string&)>;
    Planner(LevelPlay& play, PlannerOptions options, Progress progress);
    /// Plays from the current frame to the finish, or until no goal is left in reach. The
    /// level in `play` ends where the outcome does.
    PlanOutcome run();

  private:
    struct Goal {
        enum class Kind { Coin, Enemy, Finish } kind = Kind::Finish;
        int index = 0;
        bool operator<(const Goal& o) const {
            return std::pair(kind, index) < std::pair(o.kind, o.index);
        }
    };
    struct Node {
        int parent = -1;
        Segment move;
        Sight sight;
        int frames = 0;
        double cost = 0;
    };
    struct Tried {
        int node = 0;
        int move = 0;
        Sight sight;
    };
    struct Search {
        std::vector<Node> nodes;
        bool found = false;
        int reached = 0;
        /// The state nearest to the goal by the estimate.
        int closest = 0;
        bool firstTryDied = false;
    };

    Goal nextGoal(const Sight& now) const;
    std::string describe(const Goal& goal) const;
    Search searchFor(const Goal& goal, const Sight& from);
    std::vector<Tried> tryMoves(const std::vector<Node>& nodes, const std::vector<int>& batch);
    std::vector<Segment> pathTo(const std::vector<Node>& nodes, int index) const;
    /// `wasAwake`: whether the goal's enemy was awake when the search began.
    bool reached(const Goal& goal, bool wasAwake, const Sight& s) const;
    double estimate(const Goal& goal, const Sight& s) const;
    double cost(const Goal& goal, const Sight& from, const Node& node) const;

    LevelPlay& play_;
    PlannerOptions options_;
    Progress progress_;
    std::vector<Segment> moves_;
    std::set<Goal> givenUp_;
};

} // namespace bb
