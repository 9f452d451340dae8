#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/core/DataFolder.h"
#include "engine/core/FieldCodec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bb {

enum class ParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    /// Bools; triggers always start cleared.
    bool defaultBool = false;
};

/// One test of a transition on a parameter.
struct TransitionCondition {
    enum class Test { IsTrue, IsFalse, Greater, Less, Equals, NotEquals, TriggerSet };
    int parameter = 0;
    Test test = Test::TriggerSet;
    /// An int parameter (compares `whole`), else `number`.
    bool onInt = false;
    float number = 0;
    int whole = 0;
};

struct AnimatorTransition {
    /// -1 for a transition from any state.
    int from = -1;
    int to = 0;
    /// All must hold.
    std::vector<TransitionCondition> conditions;
    bool hasExitTime = false;
    /// Normalised time of the source state at which the transition may leave it.
    float exitTime = 1;
    /// Seconds during which the layer reports being in transition.
    float duration = 0;
    /// Any-state transitions only: whether it may restart the state it leads to.
    bool canTransitionToSelf = false;
};

/// An operation called by name when the play head of a state crosses a time of its clip.
struct StateEvent {
    double time = 0;
    std::string operation;
};

struct AnimatorState {
    std::string name;
    /// Hash of "Layer.State".
    std::uint32_t fullPathHash = 0;
    /// Null for a state that shows nothing (an idle upper layer lets the lower ones through).
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1;
    /// A float parameter multiplying the speed, or -1.
    int speedParameter = -1;
    bool loop = true;
    /// Seconds of one pass; the clip's, or 1 for a state without a clip.
    float length = 1;
    /// Sorted by time.
    std::vector<StateEvent> events;
    /// Indices into the layer's transitions leaving this state, in priority order.
    std::vector<int> transitions;
    /// Whether one of those has an exit time (most frames need not look for a crossing).
    bool exitTransitions = false;
    /// A loop with an event at its very end, which coincides with the next pass's start.
    bool eventAtEnd = false;
};

struct AnimatorLayer {
    std::string name;
    /// 0..1: how strongly the layer overrides the layers below it.
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    /// Indices of the any-state transitions, checked before the current state's own.
    std::vector<int> anyState;
    bool anyStateExitTransitions = false;
};

/// A state machine of sprite and keyed-property clips, read from data/animators/NAME.json
/// and shared by every animator that uses it (Asset<AnimatorController>). The format is
/// described in data/animators/README.md.
class AnimatorController {
  public:
    /// Throws DataError naming the file and field when the file cannot be used at all.
    /// Smaller faults (a missing clip, state or parameter) log one line naming the file and
    /// item and leave that item out, so the rest still plays.
    static std::shared_ptr<const AnimatorController> loadAsset(const AssetPath& path);

    /// The 32-bit FNV-1a hash of a state's full path, "LayerName.StateName".
    static std::uint32_t hashPath(std::string_view fullPath);

    const std::string& file() const { return file_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorLayer>& layers() const { return layers_; }
    /// Sprite frames go to the first sprite renderer in the children (depth first) instead
    /// of the animator's own object.
    bool spritesInChildren() const { return spritesInChildren_; }
    /// Number of keyed tracks over all clips (their binding slots).
    int trackCount() const { return trackCount_; }

    int parameterIndex(std::string_view name) const;
    int stateIndex(int layer, std::string_view name) const;

  private:
    friend class ControllerReader;
    std::string file_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorLayer> layers_;
    bool spritesInChildren_ = false;
    int trackCount_ = 0;
};

/// A controller field never fails a scene load: a file that cannot be used logs one line (per
/// data folder and reference) and leaves the field empty, so the object simply stands still.
template <> struct FieldCodec<Asset<AnimatorController>> {
    static void read(const Json& v, Asset<AnimatorController>& out, LoadContext& ctx);
};

} // namespace bb
