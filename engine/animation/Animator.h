#pragma once

#include "engine/animation/AnimatedColor.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Registry.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bb {

/// Plays an animator controller on its object: parameters, one running state per layer,
/// sprite frames, keyed properties and events. Advanced by the AnimationModule once a frame,
/// after the every-frame hooks and timed routines; it starts playing after its on-start hook.
/// Reactivating the object restarts every layer in its default state (parameters keep their
/// values). Data fields: "controller", "speed".
class Animator : public Component {
  public:
    const Asset<AnimatorController>& controller() const { return controller_; }
    /// Swaps the controller at run time: parameters whose name and type match keep their
    /// values, the others take the new defaults; every layer goes to its default state.
    void setController(Asset<AnimatorController> controller);

    /// Playback speed of every layer (1 = as authored); below 0 counts as 0.
    float speed() const { return speed_; }
    void setSpeed(float speed) {
        wake();
        speed_ = speed;
    }

    // Parameters by name. An unknown name, or one of another type, logs one line per name
    // and animator and changes nothing (reads give 0 or false).
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name);
    void setInt(std::string_view name, int value);
    int getInt(std::string_view name);
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name);
    /// A trigger stays set until a transition that tests it is taken.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool hasParameter(std::string_view name) const;

    /// A parameter name looked up once for each controller it meets, for code that sets it
    /// every step: the same as setting it by name, without the look-up.
    class ParameterRef {
      public:
        explicit ParameterRef(std::string name) : name_(std::move(name)) {}

      private:
        friend class Animator;
        std::string name_;
        Asset<AnimatorController> controller_;
        int index_ = -1;
    };
    void setFloat(ParameterRef& parameter, float value);
    void setBool(ParameterRef& parameter, bool value);

    // Layers. Layer 0 is the base; a bad layer index logs once and reads as empty.
    int layerCount() const;
    /// The state the layer runs; during a transition, the state it is going to (whose frames
    /// already show).
    const std::string& currentStateName(int layer = 0);
    /// AnimatorController::hashPath("LayerName.StateName") of the current state; 0 if none.
    std::uint32_t currentStateHash(int layer = 0);
    /// True for the duration of the transition into the current state.
    bool isInTransition(int layer = 0);
    /// Time in the current state over its length; counts passes (2.25 = a quarter into the
    /// third pass of a loop).
    float normalizedTime(int layer = 0);
    float layerWeight(int layer);
    /// Layer 0 always has weight 1.
    void setLayerWeight(int layer, float weight);

    /// Jumps to a state with no transition, at a normalised time (for a loop only the
    /// fraction shows; times past the end of a clip that does not loop show its last frame).
    /// An event exactly at that time fires on the next advance.
    void play(std::string_view stateName, int layer = 0, float normalizedTime = 0);

    static void describe(TypeBuilder<Animator>& t);

    void onStart() override;
    void onEnable() override;
    void onDisable() override;

  private:
    friend class AnimationModule;

    struct Value {
        float number = 0;
        int whole = 0;
        bool flag = false;
    };
    struct Layer {
        int state = 0;
        /// Clip seconds since the state began (counts passes).
        double time = 0;
        /// Seconds of the transition into the current state still to run.
        float transitionLeft = 0;
        float weight = 1;
        /// The play head's rate while the animator is quiet (parameters stand still then).
        double quietRate = 0;
        /// No transition was ready at the last look and neither the parameters nor the
        /// state have changed since: condition tests can wait for the next change.
        bool settled = false;
    };
    /// A quiet animator whose shown frame stays and whose play heads reach no event is skipped by
    /// the module's pass until that may change, or until anyone reads or changes it: it wakes and
    /// its play heads catch up.
    struct Sleep {
        bool asleep = false;
        /// The last pass whose time the play heads have taken.
        std::uint64_t caughtUpTo = 0;
        /// The latest pass it may sleep through: the module keeps only so many step sizes.
        std::uint64_t lastPass = 0;
        /// The module's clock of scaled seconds at which the shown frame may change or a play
        /// head may reach an event.
        double frameClock = 0;
        /// SpriteRenderer::overwrites() once its frame was shown.
        std::uint32_t overwrites = 0;
        /// Its place in the module's pass.
        std::size_t turn = 0;
    };
    struct TrackBinding {
        Ref<GameObject> object;
        Ref<Component> colored;
        const ColorAccess* color = nullptr;
        bool bound = false;
        bool failed = false;
    };

  public:
    /// An event whose time the play head crossed, waiting to be fired.
    struct Pending {
        const AnimatorState* state;
        const StateEvent* event;
    };

  private:
    /// Builds the run-time state for the controller set now, keeping matching parameters.
    bool ensureRuntime() { return built_ == controller_ ? built_ != nullptr : rebuildRuntime(); }
    bool rebuildRuntime();
    /// Catches a sleeping animator up with the passes it slept through.
    void wake() {
        if (sleep_.asleep) {
            catchUp();
        }
    }
    void catchUp();
    /// Tells the animation module that this animator joins or leaves its pass.
    void announceActivity();
    void resetLayers();
    int parameter(std::string_view name, ParameterType type, const char* use);
    int parameter(ParameterRef& parameter, ParameterType type, const char* use);
    void writeFloat(int index, float value);
    void writeBool(int index, bool value);
    /// The state, a weight or the layers were set: the next advance shows the pose.
    void poseChanged();
    void changed();
    bool checkLayer(int layer);
    void reportOnce(const std::string& key, const std::string& message);
    std::string who() const;

    // Driven by the AnimationModule.
    float scaled(float seconds) const { return seconds * std::max(speed_, 0.0f); }
    /// Moves the play heads of a quiet animator (so one started, with its pose shown) when
    /// time passes, collects the events they cross and shows the frame due; gives quietFor.
    /// None when the frame needs advance.
    std::optional<double> advanceQuietly(float seconds, std::vector<Pending>& crossed) {
        const float dt = scaled(seconds);
        if (!quiet_ || !(dt > 0) || built_ != controller_) {
            return std::nullopt;
        }
        if (!quietEvents_) {
            moveHeads(&seconds, 1);
            return showQuietFrame();
        }
        for (int i = 0; i < static_cast<int>(layers_.size()); ++i) {
            moveHeadPast(i, layers_[i].quietRate, dt, crossed);
        }
        return std::min(showQuietFrame(), eventFreeFor());
    }
    void advance(float seconds, std::vector<Pending>& crossed) {
        advanceFully(scaled(seconds), crossed);
    }
    void advanceFully(float dt, std::vector<Pending>& crossed);
    void advanceLayer(int layer, float seconds, std::vector<Pending>& crossed);
    void advanceLayerFully(int layer, float seconds, std::vector<Pending>& crossed);
    /// Whether, until a parameter, state, weight or the pose changes, frames only move the
    /// play heads, show the frames due and fire the events crossed: no transition, trigger or
    /// keyed track.
    bool nothingButTimeMoves() const;
    static bool movesOnly(const Layer& rt, const AnimatorLayer& data, const AnimatorState& state);
    /// What quiet passes of these seconds do to the play heads.
    void moveHeads(const float* seconds, std::size_t count);
    double showQuietFrame();
    /// The module's seconds (before this animator's speed) in which the sprite layer's play head
    /// surely stays short of the next frame, allowing for rounding in the frame-by-frame sums.
    double sameFrameFor() const;
    /// Caches each layer's rate for moveHeads.
    void keepQuietRates();
    /// The module's seconds (before this animator's speed) in which no play head surely
    /// reaches an event, allowing for rounding as sameFrameFor does.
    double eventFreeFor() const;
    /// The first event time of the layer's state at or after its play head.
    double nextEventAt(int layer) const;
    /// Moves the play head on by the frame's seconds and collects the events it crosses.
    void moveHeadPast(int layer, double rate, float seconds, std::vector<Pending>& crossed);
    const AnimatorTransition* readyTransition(int layer) const;
    const AnimatorTransition* exitCrossing(int layer, double from, double to, double& at) const;
    bool conditionsHold(const AnimatorTransition& t) const;
    /// Whether a transition out of some layer's current state (or any state) tests the
    /// trigger.
    bool consumable(int parameter) const;
    /// A trigger no transition can take from where the layers stand is cleared: left set, it
    /// would fire a stale move much later (a jump after landing, a revive on the next death).
    void clearStrandedTriggers();
    void take(int layer, const AnimatorTransition& t, float secondsLeftInFrame);
    void collect(int layer, double from, double to, bool inclusiveEnd,
                 std::vector<Pending>& crossed) const;
    double rate(const AnimatorState& state) const;
    void applyPose();
    void showSprite();
    void showFrameOf(int layer);
    void lookUpSpriteTarget(const AnimatorState& state);
    /// The frame of the state's clip that shows at the layer's time.
    const std::shared_ptr<const Sprite>& shownFrame(int layer, const AnimatorState& state);
    void workOutFrame(const AnimatorState& state, double time);
    /// Playing on, the frame after the one shown is the likely one: its span tells without
    /// the look-up.
    bool showsNextFrame(const AnimatorState& state, double time);
    void keepFrame(const AnimatorState& state, int frame, double start, double from, double until);
    void applyTrack(const PropertyTrack& track, double localTime, float weight);
    void fire(const Pending& pending);

    Asset<AnimatorController> controller_;
    float speed_ = 1;

    Asset<AnimatorController> built_;
    std::vector<Value> values_;
    std::vector<Layer> layers_;
    std::vector<TrackBinding> tracks_;
    Ref<Component> spriteTarget_;
    bool spriteLookedUp_ = false;
    bool poseDirty_ = true;
    /// Some trigger may be set: only then can one be stranded.
    bool triggerSet_ = false;
    /// Set by nothingButTimeMoves after a full advance; cleared by any parameter change and
    /// by poseChanged.
    bool quiet_ = false;
    /// While quiet: some layer's state has events.
    bool quietEvents_ = false;
    /// The layer whose frames show, or -1.
    int spriteLayer_ = -1;
    /// The last frame worked out, and the layer times around it that surely show it too.
    const AnimatorState* frameState_ = nullptr;
    /// The sprite of that frame in its clip, which the controller keeps.
    const std::shared_ptr<const Sprite>* frameSprite_ = nullptr;
    double frameFrom_ = 0;
    double frameUntil_ = 0;
    int frame_ = 0;
    /// The start of the pass the frame is in.
    double frameStart_ = 0;
    bool started_ = false;
    bool restartOnEnable_ = false;
    std::vector<std::string> reported_;
    Sleep sleep_;
};

/// Registers the animation component types (Animator).
void registerAnimationComponents();

} // namespace bb
