/*
 * Opens a chest and releases its content in two stages: PlayOpenAnim sets the trigger, and
 * SpawnItem later picks a spawn method from current. Each of those ends in spawn, which places a
 * template at the spawn point. The name table at the top serves reading, naming and checking
 * alike, so a new content needs an entry there as well as a case in SpawnItem.
 */
#include "game/level/Chest_Behaviour.h"

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "game/GameplayBalance.h"
#include "game/level/LevelChecks.h"

#include <algorithm>
#include <array>

namespace bb {

namespace {
using State = Chest_Behaviour::State;
constexpr std::array<std::pair<State, std::string_view>, 4> stateNames{{
    {State::brilliants, "brilliants"},
    {State::health, "health"},
    {State::bomb, "bomb"},
    {State::random, "random"},
}};
// Matches no entry of the table, so known rejects it and name returns "unknown".
constexpr auto unknownState = static_cast<State>(-1);

bool known(State state) {
    return std::any_of(stateNames.begin(), stateNames.end(),
                       [state](const auto& entry) { return entry.first == state; });
}
} // namespace

void FieldCodec<Chest_Behaviour::State>::read(const Json& v, Chest_Behaviour::State& out,
                                              LoadContext&) {
    // A value none of the four is kept, for the chest's own check to name it.
    if (v.is_number_integer()) {
        // The number is not range-checked here: 7 becomes a State outside the four and is reported
        // by check.
        out = static_cast<State>(v.get<int>());
    } else if (v.is_string()) {
        out = Chest_Behaviour::stateNamed(v.get<std::string>()).value_or(unknownState);
    } else {
        throw DataError("expected brilliants, health, bomb or random");
    }
}

std::string_view Chest_Behaviour::name(State state) {
    for (const auto& [s, text] : stateNames) {
        if (s == state) {
            return text;
        }
    }
    return "unknown";
}

std::optional<Chest_Behaviour::State> Chest_Behaviour::stateNamed(std::string_view text) {
    for (const auto& [s, n] : stateNames) {
        if (n == text) {
            return s;
        }
    }
    return std::nullopt;
}

Chest_Behaviour::Chest_Behaviour()
    : minBrilliantSpawn(GameplayBalance::minBrilliantSpawn),
      maxBrilliantSpawn(GameplayBalance::maxBrilliantSpawn) {}

void Chest_Behaviour::describe(TypeBuilder<Chest_Behaviour>& t) {
    t.field("Bomb", &Chest_Behaviour::Bomb)
        .field("Brilliant", &Chest_Behaviour::Brilliant)
        .field("Health", &Chest_Behaviour::Health)
        .field("spawnplace", &Chest_Behaviour::spawnplace)
        .field("current", &Chest_Behaviour::current)
        .operation("PlayOpenAnim", &Chest_Behaviour::PlayOpenAnim)
        .operation("SpawnItem", &Chest_Behaviour::SpawnItem);
}

void Chest_Behaviour::check(std::vector<FieldProblem>& problems) const {
    if (!known(current)) {
        problems.push_back({"current", "unknown content: brilliants, health, bomb or random"});
        // Which templates are required depends on the content, so an unknown one ends the check
        // here.
        return;
    }
    if (!spawnplace) {
        problems.push_back({"spawnplace", "is not set: it needs a point placed under the chest"});
    }
    // A random chest may release any of the three items, so it needs all their templates.
    const bool any = current == State::random;
    if (any || current == State::brilliants) {
        levelcheck::needTemplate(Brilliant, "Brilliant", "the gem (Gem)", problems);
    }
    if (any || current == State::bomb) {
        levelcheck::needTemplate(Bomb, "Bomb", "the bomb (Bomb)", problems);
    }
    if (any || current == State::health) {
        levelcheck::needTemplate(Health, "Health", "the health bottle (HealthBottle)", problems);
    }
}

void Chest_Behaviour::onStart() {
    anim = gameObject().getComponent<Animator>();
}

void Chest_Behaviour::PlayOpenAnim() {
    if (anim) {
        anim->setTrigger("Open");
    }
}

void Chest_Behaviour::SpawnItem() {
    // Set before the choice, so opened() turns true even when spawn finds no spawn point or
    // template and releases nothing.
    released = true;
    switch (current) {
    case State::brilliants:
        SpawnBrilliants();
        break;
    case State::bomb:
        SpawnBomb();
        break;
    case State::random:
        RandomSpawn();
        break;
    default: // health, and whatever else a chest was given
        SpawnHealthBottle();
        break;
    }
}

void Chest_Behaviour::RandomSpawn() {
    // The draw gives 0, 1 or 2, the upper bound being excluded. These numbers are not the State
    // values: 0 is health here, while State::health is 1.
    switch (world().random().range(0, 3)) {
    case 2:
        SpawnBomb();
        break;
    case 1:
        SpawnBrilliants();
        break;
    default:
        SpawnHealthBottle();
        break;
    }
}

void Chest_Behaviour::SpawnBrilliants() {
    const int n = world().random().range(minBrilliantSpawn, maxBrilliantSpawn);
    // Counting starts at 1, so a draw of n releases n - 1 gems: 5 gives four, and 1 or less gives
    // none.
    for (int i = 1; i < n; ++i) {
        spawn(Brilliant);
    }
}

void Chest_Behaviour::SpawnBomb() {
    spawn(Bomb);
}

void Chest_Behaviour::SpawnHealthBottle() {
    spawn(Health);
}

// All gems of one chest appear at the same position, since no offset is added.
void Chest_Behaviour::spawn(const TemplateRef& item) {
    if (!spawnplace || item.empty()) {
        return;
    }
    world().instantiate(item, spawnplace->transform().position());
}

} // namespace bb
