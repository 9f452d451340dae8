#pragma once

#include "engine/core/Registry.h"
#include "engine/core/SelfCheck.h"

#include <optional>
#include <string_view>

namespace bb {

class Animator;

/// A chest: the hero's sword sets "Open", and the opening animation calls SpawnItem on the
/// frame the lid is up, releasing what `current` says at `spawnplace`. Its animation has no
/// way back to closed, so a chest opens once.
class Chest_Behaviour : public Component, public SelfCheck {
  public:
    enum class State { brilliants = 0, health = 1, bomb = 2, random = 3 };

    Chest_Behaviour();

    TemplateRef Bomb;
    TemplateRef Brilliant;
    TemplateRef Health;
    Ref<GameObject> spawnplace;
    State current = State::brilliants;

    void PlayOpenAnim();
    void SpawnItem();
    void RandomSpawn();
    void SpawnBomb();
    void SpawnHealthBottle();
    void SpawnBrilliants();

    /// Whether the opening animation has released the content.
    bool opened() const { return released; }

    /// The content's name as a level writes it ("unknown" for none of the four).
    static std::string_view name(State state);
    static std::optional<State> stateNamed(std::string_view name);

    /// The spawn point, and a template for every content the chest can release.
    void check(std::vector<FieldProblem>& problems) const override;
    void onStart() override;

    static void describe(TypeBuilder<Chest_Behaviour>& t);

  private:
    void spawn(const TemplateRef& item);

    Ref<Animator> anim;
    int minBrilliantSpawn;
    int maxBrilliantSpawn;
    bool released = false;
};

/// A chest's content in data: its name ("brilliants", "health", "bomb", "random") or its
/// number (0 to 3). Anything else is read as a content of no name, which the chest's check
/// refuses in a level and which releases a health bottle if it comes up in play.
template <> struct FieldCodec<Chest_Behaviour::State> {
    static constexpr FieldKind kind = FieldKind::Text;
    static void read(const Json& v, Chest_Behaviour::State& out, LoadContext&);
};

} // namespace bb
