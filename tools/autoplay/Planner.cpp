#include "tools/autoplay/Planner.h"

#include "game/GameplayBalance.h"
#include "game/level/FinishLevelScript.h"
#include "tools/autoplay/Branch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <unistd.h>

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
// Upward speed, units a second, at which the hero is still on his way up.
constexpr float risingSpeed = 1;
// Beyond this an enemy is no reason to attack or to switch form.
constexpr float fightingDistance = 12;
// A line of play that keeps the hero alive this long shows the frame it started from is no
// dead end.
constexpr int survivalFrames = 120;
// How a copy that plans on ends: with the outcome sent, or at a frame that leaves no way on.
constexpr int planned = 0;
constexpr int deadEnd = 3;
// Within this the way to a goal is taken to be straight.
constexpr double closeBy = 1.5;
// The blows an enemy is taken to need before it wakes and shows its health.
constexpr double asleepStrikes = 3;
// Frames a hero in the air is taken to be further from a platform that he waits for: jumping
// about meanwhile gains nothing and risks a fall, so the search waits on firm ground first.
constexpr double airborneWait = 24;
// The blows one search plans to land on an enemy: swordsmen, archers and snakes fall to as
// many, and a foe of more health is fought in parts.
constexpr float blowsPerSearch = 3;

double distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

double distanceTo(const Rect& r, Vec2 p) {
    const float dx = std::max({r.minX - p.x, 0.0f, p.x - r.maxX});
    const float dy = std::max({r.minY - p.y, 0.0f, p.y - r.maxY});
    return std::hypot(dx, dy);
}

// Where the hero's body is: its position is at its feet.
Vec2 body(const Sight& s) {
    return {s.hero.x, s.hero.y + 0.9f};
}

float totalHealth(const Sight& s) {
    return s.swordsmanHealth + s.archerHealth;
}

// One search state per cell of position and motion, form, points, enemies' health and
// where the platforms are: a second way to the same state adds nothing.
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
    // Waiting for a platform to come is a new state while it moves.
    for (const Sight::Platform& p : s.platforms) {
        if (p.out) {
            mix(std::lround(p.at.x * 2));
            mix(std::lround(p.at.y * 2));
        }
    }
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

bool enemyNear(const Sight& s) {
    return std::any_of(s.enemies.begin(), s.enemies.end(), [&](const Sight::Enemy& e) {
        return e.awake && !e.dead && distance(e.at, s.hero) < fightingDistance;
    });
}

// Attacking and switching form only pay with an enemy about; holding jump while rising does
// nothing that walking would not, as the hero cannot land before the move ends.
bool worthTrying(const Segment& move, const Sight& from) {
    if (move.controls.attack || move.controls.swap) {
        return enemyNear(from);
    }
    return !move.controls.jump || from.velocity.y < risingSpeed;
}

Json segmentJson(const Segment& s) {
    return {s.controls.walk, s.controls.jump, s.controls.attack, s.controls.swap, s.frames};
}

Segment segmentFrom(const Json& j) {
    return {{.walk = j[0], .jump = j[1], .attack = j[2], .swap = j[3]}, j[4]};
}

} // namespace

Json PlanOutcome::toJson() const {
    Json list = Json::array();
    for (const Segment& s : segments) {
        list.push_back(segmentJson(s));
    }
    return {{"segments", list},
            {"end", end.toJson()},
            {"first_try_deaths", firstTryDeaths},
            {"goals_given_up", goalsGivenUp},
            {"dead_ends", deadEnds}};
}

PlanOutcome PlanOutcome::fromJson(const Json& json) {
    PlanOutcome o;
    for (const Json& s : json["segments"]) {
        o.segments.push_back(segmentFrom(s));
    }
    o.end = Sight::fromJson(json["end"]);
    o.firstTryDeaths = json["first_try_deaths"];
    o.goalsGivenUp = json["goals_given_up"];
    o.deadEnds = json["dead_ends"];
    return o;
}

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
    std::optional<Branch> chain = Branch::start([&](int fd) { planOn(fd); });
    const std::string text = chain ? chain->collect() : std::string();
    if (text.empty()) {
        progress_("the planning copies ended without an outcome");
        PlanOutcome none;
        none.end = play_.look();
        return none;
    }
    return PlanOutcome::fromJson(Json::parse(text));
}

void Planner::planOn(int resultFd) {
    Sight now = play_.look();
    while (!now.finished) {
        const Goal goal = nextGoal(now);
        Search search = startSearch(goal, now);
        while (const std::optional<int> way = nextWay(search)) {
            const Node& end = search.nodes[static_cast<std::size_t>(*way)];
            const int verdict =
                playOnInCopy(pathTo(search.nodes, *way), end.sight, search, resultFd);
            if (verdict != deadEnd) {
                ::_exit(verdict);
            }
            ++outcome_.deadEnds;
            std::ostringstream line;
            line << "  a dead end after " << describe(goal) << " at "
                 << static_cast<double>(end.sight.frame) / framesPerSecond
                 << " s; looking for another way";
            progress_(line.str());
        }
        outcome_.firstTryDeaths += search.firstTryDied ? 1 : 0;
        // Every line of play tried to its end, and none kept the hero alive for long.
        if (search.open.empty() && search.longestAlive < survivalFrames) {
            ::_exit(deadEnd);
        }
        if (goal.kind == Goal::Kind::Finish) {
            progress_("no way to the finish found");
            break;
        }
        giveUp(goal, search);
    }
    outcome_.end = now;
    Branch::send(resultFd, outcome_.toJson().dump());
    ::_exit(planned);
}

int Planner::playOnInCopy(const std::vector<Segment>& path, const Sight& expected,
                          const Search& search, int resultFd) {
    return Branch::runAndWait([&] {
        playSegments(play_, path);
        const Sight now = play_.look();
        if (now.frame != expected.frame || now.hero != expected.hero) {
            progress_("the game did not repeat the branch it was planned in");
            ::_exit(1);
        }
        outcome_.segments.insert(outcome_.segments.end(), path.begin(), path.end());
        outcome_.firstTryDeaths += search.firstTryDied ? 1 : 0;
        std::ostringstream line;
        line << describe(search.goal) << " at " << static_cast<double>(now.frame) / framesPerSecond
             << " s, " << search.nodes.size() << " states; coins left " << now.coinsLeft()
             << ", enemies beaten " << now.enemiesBeaten();
        progress_(line.str());
        planOn(resultFd);
    });
}

void Planner::giveUp(const Goal& goal, const Search& search) {
    const Sight& closest = search.nodes[static_cast<std::size_t>(search.closest)].sight;
    std::ostringstream line;
    line << "gave up on " << describe(goal) << " after " << search.nodes.size()
         << " states, the nearest with the hero at " << closest.hero.x << ", " << closest.hero.y
         << " (" << estimate(search, closest) << " frames away)";
    progress_(line.str());
    givenUp_.insert(goal);
    ++outcome_.goalsGivenUp;
}

// The nearest coin, lever or enemy; an enemy far off only while the enemies beaten
// are too few for three stars.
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
    // A lever may bring out the way on: each is worth a visit.
    for (std::size_t i = 0; i < now.levers.size(); ++i) {
        if (!now.levers[i]) {
            consider({Goal::Kind::Lever, static_cast<int>(i)}, layout.levers[i]);
        }
    }
    const bool enoughBeaten =
        FinishLevelScript::StarsFor(0, static_cast<float>(now.enemiesBeaten()) /
                                           static_cast<float>(now.enemies.size())) == 3;
    for (std::size_t i = 0; i < now.enemies.size(); ++i) {
        const Sight::Enemy& e = now.enemies[i];
        if (!e.dead && (!enoughBeaten || distance(e.at, now.hero) < fightingDistance)) {
            consider({Goal::Kind::Enemy, static_cast<int>(i)}, e.at);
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
    case Goal::Kind::Lever:
        return "lever " + std::to_string(goal.index + 1);
    case Goal::Kind::Finish:
        break;
    }
    return "the finish";
}

bool Planner::reached(const Search& search, const Sight& s) const {
    const auto index = static_cast<std::size_t>(search.goal.index);
    switch (search.goal.kind) {
    case Goal::Kind::Coin:
        return !s.coins[index] && s.grounded;
    case Goal::Kind::Enemy:
        // An enemy asleep behind its spawner is first to be woken, then beaten.
        return (s.enemies[index].dead || s.enemies[index].awake != search.wasAwake ||
                (search.wasAwake && s.enemies[index].health <= search.foeHealthLeft)) &&
               s.grounded;
    case Goal::Kind::Lever:
        return s.levers[index] && s.grounded;
    case Goal::Kind::Finish:
        break;
    }
    return s.finished;
}

// Frames still to play, roughly: the way there, and no less than the wait for the platform
// the goal is reached from.
double Planner::estimate(const Search& search, const Sight& s) const {
    return std::max(wayEstimate(search, s), rideWait(search, s));
}

double Planner::rideWait(const Search& search, const Sight& s) const {
    if (!search.ride || *search.ride >= s.platforms.size()) {
        return 0;
    }
    const Sight::Platform& platform = s.platforms[*search.ride];
    const Ride& ride = play_.layout().rides[*search.ride];
    double soonest = std::numeric_limits<double>::infinity();
    for (const Ride::Stretch& stop : search.stops) {
        soonest = std::min(soonest,
                           static_cast<double>(ride.secondsTo(platform.at, platform.toward, stop)));
    }
    if (soonest <= 0) {
        return 0;
    }
    return soonest * framesPerSecond + (s.grounded ? 0 : airborneWait);
}

// The way there at running speed, and for an enemy the attacks its health asks for.
double Planner::wayEstimate(const Search& search, const Sight& s) const {
    const LevelLayout& layout = play_.layout();
    const double framesPerUnit = framesPerSecond / layout.runSpeed;
    const auto index = static_cast<std::size_t>(search.goal.index);
    switch (search.goal.kind) {
    case Goal::Kind::Coin:
        return wayTo(search, layout.coins[index], s) * framesPerUnit;
    case Goal::Kind::Enemy: {
        const Sight::Enemy& e = s.enemies[index];
        if (e.dead) {
            return 0;
        }
        if (!e.awake) {
            // First into its spawner's area, then the fight.
            return distanceTo(layout.wakeAreas[index], body(s)) * framesPerUnit +
                   asleepStrikes * attackFrames;
        }
        const bool facing = (e.at.x > s.hero.x) == s.facingRight;
        const double way = std::max(0.0, wayTo(search, e.at, s) - swordReach);
        const double strikes =
            std::ceil((e.health - search.foeHealthLeft) / GameplayBalance::Damage_ByPlayerSword);
        return way * framesPerUnit + strikes * attackFrames + (facing ? 0 : 6);
    }
    case Goal::Kind::Lever:
        return wayTo(search, layout.levers[index], s) * framesPerUnit;
    case Goal::Kind::Finish:
        break;
    }
    return wayTo(search, layout.finish, s) * framesPerUnit;
}

double Planner::wayTo(const Search& search, Vec2 at, const Sight& s) const {
    // Near the goal, or where the map tells nothing, straight there.
    const double straight = distance(body(s), at);
    if (straight < closeBy || search.way.empty()) {
        return straight;
    }
    return play_.layout().terrain.along(search.way, s.hero).value_or(straight);
}

double Planner::cost(const Search& search, const Node& node) const {
    const Sight& from = search.nodes.front().sight;
    const double hurt = std::max(0.0f, totalHealth(from) - totalHealth(node.sight));
    return node.frames + estimateWeight * estimate(search, node.sight) + hurtCost * hurt;
}

// Where the goal is, if it stays put while the search runs.
std::optional<Vec2> Planner::place(const Goal& goal, const Sight& from) const {
    const LevelLayout& layout = play_.layout();
    const auto index = static_cast<std::size_t>(goal.index);
    switch (goal.kind) {
    case Goal::Kind::Coin:
        return layout.coins[index];
    case Goal::Kind::Enemy:
        if (from.enemies[index].awake) {
            return from.enemies[index].at;
        }
        return std::nullopt;
    case Goal::Kind::Lever:
        return layout.levers[index];
    case Goal::Kind::Finish:
        break;
    }
    return layout.finish;
}

Planner::Search Planner::startSearch(const Goal& goal, const Sight& from) const {
    Search search;
    search.goal = goal;
    if (goal.kind == Goal::Kind::Enemy) {
        const Sight::Enemy& foe = from.enemies[static_cast<std::size_t>(goal.index)];
        search.wasAwake = foe.awake;
        search.foeHealthLeft =
            std::max(0.0f, foe.health - blowsPerSearch * GameplayBalance::Damage_ByPlayerSword);
    }
    if (const std::optional<Vec2> target = place(goal, from)) {
        search.way = play_.layout().terrain.toward(*target);
        findRide(search, *target);
    }
    search.nodes.push_back({.sight = from});
    search.open.push({0, 0});
    search.seen.insert(stateKey(from));
    return search;
}

void Planner::findRide(Search& search, Vec2 target) const {
    const LevelLayout& layout = play_.layout();
    if (layout.terrain.touchedFromGround(target)) {
        return;
    }
    for (std::size_t i = 0; i < layout.rides.size(); ++i) {
        search.stops = layout.rides[i].stopsFor(target);
        if (!search.stops.empty()) {
            search.ride = i;
            return;
        }
    }
}

std::optional<int> Planner::nextWay(Search& search) {
    // A search that gets no nearer than where it began in a quarter of its budget will not.
    auto hopeless = [&] { return search.closest == 0 && search.tried >= options_.budget / 4; };
    while (search.reached.empty() && !search.open.empty() && search.tried < options_.budget &&
           !hopeless()) {
        std::vector<int> batch;
        while (!search.open.empty() && static_cast<int>(batch.size()) < options_.workers) {
            batch.push_back(search.open.top().second);
            search.open.pop();
        }
        search.tried += static_cast<int>(batch.size());
        expand(search, batch);
    }
    if (search.reached.empty()) {
        return std::nullopt;
    }
    const int way = search.reached.top().second;
    search.reached.pop();
    return way;
}

void Planner::expand(Search& search, const std::vector<int>& batch) {
    const std::vector<Tried> tried = tryMoves(search.nodes, batch);
    // The node each try made, or -1 for a line lost or a state seen before.
    std::vector<int> made;
    for (const Tried& t : tried) {
        const Node& parent = search.nodes[static_cast<std::size_t>(t.node)];
        const Segment& move = moves_[static_cast<std::size_t>(t.move)];
        Node child{.parent = t.node,
                   .move = move,
                   .sight = t.sight,
                   .frames = parent.frames + move.frames};
        child.cost = cost(search, child);
        const bool died = child.sight.dead || child.sight.hero.y < play_.layout().min.y;
        // Walking into the finish early would end the level with the goal still open, or
        // before the coin last touched has gone (the finish still counts it as lying there).
        const bool early = search.goal.kind != Goal::Kind::Finish ||
                           parent.sight.coinsOnMap > parent.sight.coinsLeft();
        const bool lost = died || (child.sight.finished && early);
        made.push_back(-1);
        if (lost || !search.seen.insert(stateKey(child.sight)).second) {
            continue;
        }
        search.nodes.push_back(child);
        const int index = static_cast<int>(search.nodes.size()) - 1;
        made.back() = index;
        search.longestAlive = std::max(search.longestAlive, child.frames);
        (reached(search, child.sight) ? search.reached : search.open).push({child.cost, index});
        const Sight& nearest = search.nodes[static_cast<std::size_t>(search.closest)].sight;
        if (estimate(search, child.sight) < estimate(search, nearest)) {
            search.closest = index;
        }
    }
    judgeFirstTry(search, tried, made);
}

// The first try takes the cheapest move from its tip, whatever it leads to.
void Planner::judgeFirstTry(Search& search, const std::vector<Tried>& tried,
                            const std::vector<int>& made) const {
    std::optional<std::size_t> pick;
    double cheapest = 0;
    for (std::size_t i = 0; i < tried.size(); ++i) {
        if (tried[i].node != search.firstTry) {
            continue;
        }
        const Node& parent = search.nodes[static_cast<std::size_t>(tried[i].node)];
        const Node child{.move = moves_[static_cast<std::size_t>(tried[i].move)],
                         .sight = tried[i].sight,
                         .frames = parent.frames +
                                   moves_[static_cast<std::size_t>(tried[i].move)].frames};
        const double c = cost(search, child);
        if (!pick || c < cheapest) {
            pick = i;
            cheapest = c;
        }
    }
    if (!pick) {
        return;
    }
    const Sight& s = tried[*pick].sight;
    search.firstTryDied = s.dead || s.hero.y < play_.layout().min.y;
    search.firstTry = search.firstTryDied ? -1 : made[*pick];
}

std::vector<Planner::Tried> Planner::tryMoves(const std::vector<Node>& nodes,
                                              const std::vector<int>& batch) {
    std::vector<Branch> branches;
    for (const int index : batch) {
        const std::vector<Segment> path = pathTo(nodes, index);
        auto branch = Branch::start([&](int fd) {
            // What the copy's game logs is about a future that may never be played.
            Branch::muteLog();
            playSegments(play_, path);
            const Sight& from = nodes[static_cast<std::size_t>(index)].sight;
            for (std::size_t m = 0; m < moves_.size(); ++m) {
                if (!worthTrying(moves_[m], from)) {
                    continue;
                }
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
