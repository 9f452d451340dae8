#include "tools/autoplay/Planner.h"

#include "game/GameplayBalance.h"
#include "tools/autoplay/Branch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <queue>
#include <sstream>
#include <tuple>
#include <unordered_set>

namespace bb {

namespace {

// How much more the search trusts the estimate than the time already spent: above 1 it
// prefers getting closer over getting there fastest, and finds a way with fewer tries.
constexpr double estimateWeight = 2.0;
// Frames of play a point of lost health is worth: a hit costs more than a detour.
constexpr double hurtCost = 0.5;
// The sword reaches this far in front of the hero's feet.
constexpr float swordReach = 1.0f;
// Frames between two attacks (the attack's cooldown).
constexpr double attackFrames = 39;
constexpr double framesPerSecond = 60;
// What an enemy's health is taken to be before it wakes: a few blows.
constexpr float asleepHealth = 3 * GameplayBalance::Damage_ByPlayerSword;

double distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Where the hero's body is: its position is at its feet.
Vec2 body(const Sight& s) {
    return {s.hero.x, s.hero.y + 0.9f};
}

float totalHealth(const Sight& s) {
    return s.swordsmanHealth + s.archerHealth;
}

// One search state per cell of position and motion, form, points and enemies' health: a
// second way to the same state adds nothing.
std::uint64_t stateKey(const Sight& s) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](long v) { h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ull; };
    mix(std::lround(s.hero.x * 4));
    mix(std::lround(s.hero.y * 4));
    mix(std::lround(s.velocity.x / 2));
    mix(std::lround(s.velocity.y / 2));
    mix(s.grounded);
    mix(s.facingRight);
    mix(s.swordsman);
    mix(s.score);
    float foes = 0;
    for (const Sight::Enemy& e : s.enemies) {
        foes += e.dead ? 0 : e.health;
    }
    mix(std::lround(foes / 10));
    return h;
}

// Every move of the search: walk left, stand or walk right, each with or without jumping;
// attack facing either way or where the hero faces, long enough for the blow to land; switch
// form.
std::vector<Segment> allMoves(int frames) {
    std::vector<Segment> moves;
    for (const int walk : {1, 0, -1}) {
        moves.push_back({{.walk = walk}, frames});
        moves.push_back({{.walk = walk, .jump = true}, frames});
        moves.push_back({{.walk = walk, .attack = true}, 2 * frames});
    }
    moves.push_back({{.swap = true}, frames});
    return moves;
}

} // namespace

void playSegments(LevelPlay& play, const std::vector<Segment>& segments) {
    for (const Segment& segment : segments) {
        for (int i = 0; i < segment.frames; ++i) {
            play.play(segment.at(i));
        }
    }
}

Planner::Planner(LevelPlay& play, PlannerOptions options, Progress progress)
    : play_(play), options_(options), progress_(std::move(progress)),
      moves_(allMoves(options.moveFrames)) {}

PlanOutcome Planner::run() {
    PlanOutcome outcome;
    Sight now = play_.look();
    while (!now.finished) {
        const Goal goal = nextGoal(now);
        Search search = searchFor(goal, now);
        outcome.firstTryDeaths += search.firstTryDied ? 1 : 0;
        if (!search.found) {
            if (goal.kind == Goal::Kind::Finish) {
                progress_("no way to the finish found");
                break;
            }
            const Sight& closest = search.nodes[static_cast<std::size_t>(search.closest)].sight;
            std::ostringstream line;
            line << "gave up on " << describe(goal) << " after " << search.nodes.size()
                 << " states, the nearest with the hero at " << closest.hero.x << ", "
                 << closest.hero.y << " (" << estimate(goal, closest) << " frames away)";
            progress_(line.str());
            givenUp_.insert(goal);
            ++outcome.goalsGivenUp;
            continue;
        }
        const std::vector<Segment> path = pathTo(search.nodes, search.reached);
        playSegments(play_, path);
        outcome.segments.insert(outcome.segments.end(), path.begin(), path.end());
        now = play_.look();
        const Sight& expected = search.nodes[static_cast<std::size_t>(search.reached)].sight;
        if (now.frame != expected.frame || now.hero != expected.hero) {
            progress_("the game did not repeat the branch it was planned in");
            break;
        }
        std::ostringstream line;
        line << describe(goal) << " at " << static_cast<double>(now.frame) / framesPerSecond
             << " s, " << search.nodes.size() << " states; coins left " << now.coinsLeft()
             << ", enemies beaten " << now.enemiesBeaten();
        progress_(line.str());
    }
    outcome.end = now;
    return outcome;
}

Planner::Goal Planner::nextGoal(const Sight& now) const {
    std::optional<Goal> best;
    double nearest = 0;
    auto consider = [&](Goal goal, Vec2 at) {
        if (givenUp_.contains(goal)) {
            return;
        }
        // What lies behind costs the way back as well.
        const double behind = at.x < now.hero.x ? 1.5 : 1.0;
        const double d = distance(body(now), at) * behind;
        if (!best || d < nearest) {
            best = goal;
            nearest = d;
        }
    };
    const LevelLayout& layout = play_.layout();
    for (std::size_t i = 0; i < now.coins.size(); ++i) {
        if (now.coins[i]) {
            consider({Goal::Kind::Coin, static_cast<int>(i)}, layout.coins[i]);
        }
    }
    for (std::size_t i = 0; i < now.enemies.size(); ++i) {
        if (!now.enemies[i].dead) {
            consider({Goal::Kind::Enemy, static_cast<int>(i)}, now.enemies[i].at);
        }
    }
    return best.value_or(Goal{});
}

std::string Planner::describe(const Goal& goal) const {
    switch (goal.kind) {
    case Goal::Kind::Coin:
        return "coin " + std::to_string(goal.index + 1);
    case Goal::Kind::Enemy:
        return "enemy " + std::to_string(goal.index + 1);
    case Goal::Kind::Finish:
        break;
    }
    return "the finish";
}

bool Planner::reached(const Goal& goal, bool wasAwake, const Sight& s) const {
    const auto index = static_cast<std::size_t>(goal.index);
    switch (goal.kind) {
    case Goal::Kind::Coin:
        return !s.coins[index] && s.grounded;
    case Goal::Kind::Enemy:
        // An enemy asleep behind its spawner is first to be woken, then beaten.
        return (s.enemies[index].dead || s.enemies[index].awake != wasAwake) && s.grounded;
    case Goal::Kind::Finish:
        break;
    }
    return s.finished;
}

// Frames still to play, roughly: the way there at running speed, and for an enemy the
// attacks its health asks for.
double Planner::estimate(const Goal& goal, const Sight& s) const {
    const double framesPerUnit = framesPerSecond / play_.layout().runSpeed;
    const auto index = static_cast<std::size_t>(goal.index);
    switch (goal.kind) {
    case Goal::Kind::Coin:
        return distance(body(s), play_.layout().coins[index]) * framesPerUnit;
    case Goal::Kind::Enemy: {
        const Sight::Enemy& e = s.enemies[index];
        if (e.dead) {
            return 0;
        }
        const float dx = e.at.x - s.hero.x;
        const bool facing = (dx > 0) == s.facingRight;
        const double way =
            std::max(0.0f, std::fabs(dx) - swordReach) + std::fabs(e.at.y - s.hero.y);
        // One asleep has not taken its health yet.
        const float health = e.awake ? e.health : asleepHealth;
        const double strikes = std::ceil(health / GameplayBalance::Damage_ByPlayerSword);
        return way * framesPerUnit + strikes * attackFrames + (facing ? 0 : 6);
    }
    case Goal::Kind::Finish:
        break;
    }
    return distance(s.hero, play_.layout().finish) * framesPerUnit;
}

double Planner::cost(const Goal& goal, const Sight& from, const Node& node) const {
    const double hurt = std::max(0.0f, totalHealth(from) - totalHealth(node.sight));
    return node.frames + estimateWeight * estimate(goal, node.sight) + hurtCost * hurt;
}

Planner::Search Planner::searchFor(const Goal& goal, const Sight& from) {
    Search search;
    search.nodes.push_back({.sight = from});
    using Entry = std::pair<double, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    open.push({0, 0});
    std::unordered_set<std::uint64_t> seen{stateKey(from)};
    const bool wasAwake =
        goal.kind == Goal::Kind::Enemy && from.enemies[static_cast<std::size_t>(goal.index)].awake;
    // The first try follows the best-looking move from the start, whatever it leads to.
    int firstTry = 0;
    int tried = 0;
    while (!open.empty() && tried < options_.budget) {
        std::vector<int> batch;
        while (!open.empty() && static_cast<int>(batch.size()) < options_.workers) {
            batch.push_back(open.top().second);
            open.pop();
        }
        tried += static_cast<int>(batch.size());
        std::optional<int> best;
        // The first try's next move: its cost, whether it killed the hero, the node it made.
        std::optional<std::tuple<double, bool, int>> firstTryMove;
        for (const Tried& t : tryMoves(search.nodes, batch)) {
            const Node& parent = search.nodes[static_cast<std::size_t>(t.node)];
            const Segment& move = moves_[static_cast<std::size_t>(t.move)];
            Node child{.parent = t.node,
                       .move = move,
                       .sight = t.sight,
                       .frames = parent.frames + move.frames};
            child.cost = cost(goal, from, child);
            const bool died = child.sight.dead || child.sight.hero.y < play_.layout().min.y;
            const bool lost = died || (child.sight.finished && goal.kind != Goal::Kind::Finish);
            int index = -1;
            if (!lost && seen.insert(stateKey(child.sight)).second) {
                search.nodes.push_back(child);
                index = static_cast<int>(search.nodes.size()) - 1;
                if (reached(goal, wasAwake, child.sight)) {
                    if (!best || child.cost < search.nodes[static_cast<std::size_t>(*best)].cost) {
                        best = index;
                    }
                } else {
                    open.push({child.cost, index});
                }
                const Sight& nearest = search.nodes[static_cast<std::size_t>(search.closest)].sight;
                if (estimate(goal, child.sight) < estimate(goal, nearest)) {
                    search.closest = index;
                }
            }
            if (t.node == firstTry && (!firstTryMove || child.cost < std::get<0>(*firstTryMove))) {
                firstTryMove = {child.cost, died, index};
            }
        }
        if (firstTryMove) {
            search.firstTryDied = std::get<1>(*firstTryMove);
            firstTry = search.firstTryDied ? -1 : std::get<2>(*firstTryMove);
        }
        if (best) {
            search.found = true;
            search.reached = *best;
            return search;
        }
    }
    return search;
}

std::vector<Planner::Tried> Planner::tryMoves(const std::vector<Node>& nodes,
                                              const std::vector<int>& batch) {
    std::vector<Branch> branches;
    for (const int index : batch) {
        const std::vector<Segment> path = pathTo(nodes, index);
        auto branch = Branch::start([&](int fd) {
            playSegments(play_, path);
            for (std::size_t m = 0; m < moves_.size(); ++m) {
                Branch::runAndWait([&] {
                    playSegments(play_, {moves_[m]});
                    const Json line = {
                        {"node", index}, {"move", m}, {"sight", play_.look().toJson()}};
                    Branch::send(fd, line.dump() + "\n");
                });
            }
        });
        if (branch) {
            branches.push_back(std::move(*branch));
        }
    }
    std::vector<Tried> tried;
    for (Branch& branch : branches) {
        std::istringstream lines(branch.collect());
        for (std::string line; std::getline(lines, line);) {
            const Json json = Json::parse(line);
            tried.push_back({json["node"], json["move"], Sight::fromJson(json["sight"])});
        }
    }
    return tried;
}

std::vector<Segment> Planner::pathTo(const std::vector<Node>& nodes, int index) const {
    std::vector<Segment> path;
    for (int i = index; i > 0; i = nodes[static_cast<std::size_t>(i)].parent) {
        path.push_back(nodes[static_cast<std::size_t>(i)].move);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace bb
