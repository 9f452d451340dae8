#pragma once

#include "tools/autoplay/LevelPlay.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <unordered_set>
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
    int budget = 300;
};

struct PlanOutcome {
    std::vector<Segment> segments;
    Sight end;
    /// Goals at which the first line of play the player chose (the best-looking move, move
    /// after move, with no looking back) ended in the hero's death.
    int firstTryDeaths = 0;
    /// Coins and enemies given up as out of reach.
    int goalsGivenUp = 0;
    /// Times a goal reached turned out to leave the hero no way to live on (a rock already
    /// falling, a jump already going into a pit), and another way to it was looked for.
    int deadEnds = 0;

    Json toJson() const;
    static PlanOutcome fromJson(const Json& json);
};

/// Plays a level goal by goal (the nearest coin or enemy, then the finish), finding the way
/// to each by a best-first search over short moves. Each move is tried in a branch of the
/// running game and judged by what the player then sees. A goal reached is played on in a
/// copy of the game, so that when it turns out to be a dead end the player is still where it
/// was before and looks for another way.
class Planner {
  public:
    using Progress = std::function<void(const std::string&)>;
    Planner(LevelPlay& play, PlannerOptions options, Progress progress);
    /// Plays from the current frame to the finish, or as far as a way is found. The playing
    /// happens in copies of this process; `play` stays where it was.
    PlanOutcome run();

  private:
    struct Goal {
        enum class Kind { Coin, Enemy, Lever, Finish } kind = Kind::Finish;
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
    using Entry = std::pair<double, int>;
    using Queue = std::priority_queue<Entry, std::vector<Entry>, std::greater<>>;
    /// The search for one goal from one frame; asked again, it gives another way there.
    struct Search {
        Goal goal;
        /// Whether the goal's enemy was awake when the search began.
        bool wasAwake = false;
        /// The health the goal's enemy is fought down to in this search: a foe of many blows
        /// is fought a few blows at a time, so that no search has to look far ahead.
        float foeHealthLeft = 0;
        /// The platform the goal is reached from, when no ground is near enough, and the
        /// places along its round from which the hero touches the goal.
        std::optional<std::size_t> ride;
        std::vector<Ride::Stretch> stops;
        /// The way from every spot of the map to the goal; empty where it tells nothing.
        std::vector<float> way;
        std::vector<Node> nodes;
        Queue open;
        /// Nodes that reach the goal, not yet handed out.
        Queue reached;
        std::unordered_set<std::uint64_t> seen;
        int tried = 0;
        /// The tip of the first try, or -1 once it has ended.
        int firstTry = 0;
        bool firstTryDied = false;
        /// The node nearest to the goal by the estimate.
        int closest = 0;
        /// The longest the hero stayed alive on any line of play.
        int longestAlive = 0;
    };

    /// Plans on from the current frame and ends this process (a copy) with the verdict.
    [[noreturn]] void planOn(int resultFd);
    /// Plays `path` in a copy that plans on; its verdict.
    int playOnInCopy(const std::vector<Segment>& path, const Sight& expected, const Search& search,
                     int resultFd);
    Search startSearch(const Goal& goal, const Sight& from) const;
    std::optional<Vec2> place(const Goal& goal, const Sight& from) const;
    /// The next node that reaches the goal, cheapest first; empty when the budget is spent or
    /// nothing is left to try.
    std::optional<int> nextWay(Search& search);
    void expand(Search& search, const std::vector<int>& batch);
    void judgeFirstTry(Search& search, const std::vector<Tried>& tried,
                       const std::vector<int>& made) const;
    std::vector<Tried> tryMoves(const std::vector<Node>& nodes, const std::vector<int>& batch);

    Goal nextGoal(const Sight& now) const;
    std::string describe(const Goal& goal) const;
    void giveUp(const Goal& goal, const Search& search);
    std::vector<Segment> pathTo(const std::vector<Node>& nodes, int index) const;
    bool reached(const Search& search, const Sight& s) const;
    double estimate(const Search& search, const Sight& s) const;
    double wayEstimate(const Search& search, const Sight& s) const;
    /// Frames until the search's platform comes to where the goal is touched from it.
    double rideWait(const Search& search, const Sight& s) const;
    void findRide(Search& search, Vec2 target) const;
    /// Units of running from the hero to `at` along the search's map of the way, or straight.
    double wayTo(const Search& search, Vec2 at, const Sight& s) const;
    double cost(const Search& search, const Node& node) const;

    LevelPlay& play_;
    PlannerOptions options_;
    Progress progress_;
    std::vector<Segment> moves_;
    std::set<Goal> givenUp_;
    /// What the copy that runs has played and counted so far.
    PlanOutcome outcome_;
};

} // namespace bb
