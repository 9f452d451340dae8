/*
 * Runs the layered state machine of an animated object: it moves each layer's play head, takes
 * transitions, gathers the events crossed and writes sprite frames and keyed properties to the
 * scene. Setting a parameter only stores the value and unsettles the layers; the next advance acts
 * on it. When nothing but the play heads can move, the animator counts as quiet and the animation
 * module may let it sleep through passes. Code that reads or changes the layers therefore wakes it
 * first, which replays the missed steps. Gathered events are fired later by the module, not during
 * the advance.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimationModule.h"
#include "engine/animation/SpriteFrames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bb {

namespace {
// Transitions one layer may take within one frame; more means a loop of zero-time states.
constexpr int maxTransitionsPerFrame = 8;
// Passes of one loop whose events one frame may fire (a frame of minutes over a short loop).
constexpr double maxPassesPerFrame = 100000;

// currentStateName returns a reference, so its empty answer must outlive the call.
const std::string& noName() {
    static const std::string empty;
    return empty;
}

// The exit time is a fraction of the state's length: 0.75 of a 2 s state is 1.5 s. A value above 1
// lies in a later pass of a loop, so 1.5 means 3 s.
double exitPoint(const AnimatorTransition& t, const AnimatorState& s) {
    return static_cast<double>(t.exitTime) * s.length;
}

// The layer time at which the pass holding `time` began; 0 for a clip that does not loop.
double passStart(const AnimatorState& s, double time) {
    // Not fmod: it is exact but slow, and a frame index needs no such care.
    return s.loop ? std::floor(time / s.length) * s.length : 0.0;
}

// At 5 s in a 2 s loop the pass began at 4 s and the result is 1 s. Rounding in passStart can
// leave the difference at the full length, which is really the start of the next pass, hence 0. A
// clip that does not loop is held at its end.
double localTime(const AnimatorState& s, double time, double start) {
    const double length = s.length;
    if (!s.loop) {
        return std::min(time, length);
    }
    const double local = time - start;
    return local < length ? local : 0.0;
}

// At full weight `to` is returned untouched, since from + (to - from) may round to a slightly
// different value.
float blend(float from, float to, float weight) {
    return weight >= 1 ? to : from + (to - from) * weight;
}

// A keyed position or scale moves x and y; z stays.
Vec3 blendXY(Vec3 from, const KeyValue& to, float weight) {
    return {blend(from.x, to[0], weight), blend(from.y, to[1], weight), from.z};
}

// Half-open: `from` belongs to the span, `until` no longer does.
struct TimeSpan {
    double from;
    double until;
};

// The layer times of the pass starting at `start` (or, past the end of a clip that does not
// loop, of the held end) that show `frame` as surely as the exact bounds do: a hair inside
// them, so the rounding in localTime and frameAt never decides.
TimeSpan sameFrameSpan(const AnimatorState& s, int frame, double time, double start) {
    // Frame 3 at 12 fps, in a pass that began at 2 s, is shown from 2.25 s to about 2.333 s, less
    // a hair at both ends.
    const double length = s.length;
    constexpr double forever = std::numeric_limits<double>::infinity();
    if (!s.loop && time >= length) {
        return {length, forever};
    }
    const AnimationClip& clip = *s.clip;
    const double fps = clip.fps;
    const int last = static_cast<int>(clip.frames.size()) - 1;
    const double lowest = s.loop ? 0.0 : -forever;
    // The outer frames reach further than 1 / fps because frameAt clamps: the last one is held up
    // to the clip's length, and in a clip that does not loop the first has no lower bound.
    const double low = frame == 0 ? lowest : frame / fps;
    const double high = frame == last ? length : std::min((frame + 1) / fps, length);
    // The hair grows with the start time, as the rounding of doubles does. A time within a hair of
    // a boundary lies in no span, so shownFrame works its frame out again on each call instead of
    // trusting the stored one.
    const double hair = 1e-9 * (std::abs(start) + length);
    return {start + low + hair, start + high - hair};
}
} // namespace

// ---- set-up and run-time state ----

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller_).field("speed", &Animator::speed_);
}

// The dirty pose makes the first full advance show something even when no time passes, as at time
// scale 0.
void Animator::onStart() {
    started_ = true;
    ensureRuntime();
    poseChanged();
}

// An animator that was disabled comes back in its default states. Its parameters and layer weights
// keep their values, because resetLayers does not touch them.
void Animator::onEnable() {
    announceActivity();
    if (restartOnEnable_) {
        restartOnEnable_ = false;
        resetLayers();
    }
}

// Waking comes first, while the module still has the step sizes of the passes slept through; it
// keeps only a limited number of them.
void Animator::onDisable() {
    wake();
    announceActivity();
    restartOnEnable_ = true;
}

void Animator::announceActivity() {
    if (auto* module = world().module<AnimationModule>()) {
        module->animatorsChanged();
    }
}

void Animator::setController(Asset<AnimatorController> controller) {
    wake();
    controller_ = std::move(controller);
    ensureRuntime();
}

// Makes the values, layers and track slots match controller_, and returns false if there is none.
// A parameter keeps its value across a change of controller when the new one has the same name and
// type; the rest start at their defaults.
bool Animator::rebuildRuntime() {
    wake();
    std::vector<Value> values;
    if (controller_) {
        const auto& params = controller_->parameters();
        values.resize(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            const AnimatorParameter& p = params[i];
            values[i] = {p.defaultFloat, p.defaultInt,
                         p.type == ParameterType::Bool && p.defaultBool};
            const int old = built_ ? built_->parameterIndex(p.name) : -1;
            if (old >= 0 && built_->parameters()[old].type == p.type) {
                values[i] = values_[old];
            }
        }
    }
    // The loop above reads the old values through the old built_, so both may be replaced only
    // now, and together.
    values_ = std::move(values);
    built_ = controller_;
    // A trigger set under the old controller may have been kept.
    triggerSet_ = true;
    quiet_ = false;
    // This pointed at a state of the old controller. Null forces the next pose to work its frame
    // out afresh.
    frameState_ = nullptr;
    layers_.clear();
    tracks_.clear();
    spriteTarget_ = nullptr;
    // The new controller may differ in whether it looks for a renderer in the children, so the
    // search is repeated.
    spriteLookedUp_ = false;
    if (!built_) {
        return false;
    }
    layers_.resize(built_->layers().size());
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        layers_[i].weight = built_->layers()[i].weight;
    }
    // One empty binding for each track slot; applyTrack fills it when the track is first applied.
    tracks_.resize(static_cast<std::size_t>(built_->trackCount()));
    resetLayers();
    return true;
}

void Animator::resetLayers() {
    if (!built_) {
        return;
    }
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        layers_[i].state = built_->layers()[i].defaultState;
        layers_[i].time = 0;
        layers_[i].transitionLeft = 0;
        layers_[i].settled = false;
    }
    poseChanged();
}

std::string Animator::who() const {
    return "animator of '" + gameObject().name() + "'" +
           (controller_ ? " (" + controller_->file() + ")" : "");
}

// A mistake repeated every frame is logged once per key. rebuildRuntime leaves the keys alone, so
// they outlast a change of controller.
void Animator::reportOnce(const std::string& key, const std::string& message) {
    if (std::find(reported_.begin(), reported_.end(), key) == reported_.end()) {
        reported_.push_back(key);
        Log::line(message);
    }
}

// ---- parameters ----

int Animator::parameter(std::string_view name, ParameterType type, const char* use) {
    // Each failure gives -1, on which setters do nothing and getters return 0 or false. The three
    // failures share one key per name, so only the first of them is logged for a parameter.
    if (!ensureRuntime()) {
        reportOnce("parameter " + std::string(name),
                   who() + ": no controller; parameter '" + std::string(name) + "' ignored");
        return -1;
    }
    const int index = built_->parameterIndex(name);
    if (index < 0) {
        reportOnce("parameter " + std::string(name),
                   who() + ": no parameter '" + std::string(name) + "'; " + use + " ignored");
        return -1;
    }
    const ParameterType actual = built_->parameters()[index].type;
    if (actual != type) {
        // Indexed by ParameterType, so the order must follow that enum.
        static const char* names[] = {"float", "int", "bool", "trigger"};
        reportOnce("parameter " + std::string(name),
                   who() + ": parameter '" + std::string(name) + "' is a " +
                       names[static_cast<int>(actual)] + ", not a " +
                       names[static_cast<int>(type)] + "; " + use + " ignored");
        return -1;
    }
    return index;
}

// Keeps the index in the handle and searches by name again only when the controller differs. A
// failed search is kept too, as -1. The type is checked only during the search, so one handle must
// stay with one parameter type.
int Animator::parameter(ParameterRef& parameter, ParameterType type, const char* use) {
    // The index stands for as long as the controller does; the handle keeps it alive.
    if (ensureRuntime() && parameter.controller_ == built_) {
        return parameter.index_;
    }
    parameter.index_ = this->parameter(parameter.name_, type, use);
    parameter.controller_ = built_;
    return parameter.index_;
}

void Animator::setFloat(std::string_view name, float value) {
    writeFloat(parameter(name, ParameterType::Float, "setFloat"), value);
}

void Animator::setFloat(ParameterRef& parameter, float value) {
    writeFloat(this->parameter(parameter, ParameterType::Float, "setFloat"), value);
}

// Writing the value already held leaves the layers settled and a sleeping animator asleep, so game
// code can set a parameter every frame at little cost.
void Animator::writeFloat(int index, float value) {
    if (index >= 0 && values_[index].number != value) {
        values_[index].number = value;
        changed();
    }
}

// No wake is needed here: passes slept through move play heads but do not change parameter values.
float Animator::getFloat(std::string_view name) {
    const int i = parameter(name, ParameterType::Float, "getFloat");
    return i >= 0 ? values_[i].number : 0.0f;
}

void Animator::setInt(std::string_view name, int value) {
    if (const int i = parameter(name, ParameterType::Int, "setInt");
        i >= 0 && values_[i].whole != value) {
        values_[i].whole = value;
        changed();
    }
}

int Animator::getInt(std::string_view name) {
    const int i = parameter(name, ParameterType::Int, "getInt");
    return i >= 0 ? values_[i].whole : 0;
}

void Animator::setBool(std::string_view name, bool value) {
    writeBool(parameter(name, ParameterType::Bool, "setBool"), value);
}

void Animator::setBool(ParameterRef& parameter, bool value) {
    writeBool(this->parameter(parameter, ParameterType::Bool, "setBool"), value);
}

void Animator::writeBool(int index, bool value) {
    if (index >= 0 && values_[index].flag != value) {
        values_[index].flag = value;
        changed();
    }
}

bool Animator::getBool(std::string_view name) {
    const int i = parameter(name, ParameterType::Bool, "getBool");
    return i >= 0 && values_[i].flag;
}

// A trigger stays set until a transition that tests it is taken, resetTrigger clears it, or
// clearStrandedTriggers drops it. Setting it again before then changes nothing.
void Animator::setTrigger(std::string_view name) {
    if (const int i = parameter(name, ParameterType::Trigger, "setTrigger");
        i >= 0 && !values_[i].flag) {
        values_[i].flag = true;
        triggerSet_ = true;
        changed();
    }
}

// triggerSet_ may stay true although no trigger is left; the next advance that moves time recounts
// it in clearStrandedTriggers.
void Animator::resetTrigger(std::string_view name) {
    if (const int i = parameter(name, ParameterType::Trigger, "resetTrigger");
        i >= 0 && values_[i].flag) {
        values_[i].flag = false;
        changed();
    }
}

// For changes that affect what is shown but no parameter: the layers stay settled, yet the next
// full advance must apply the pose even without time passing.
void Animator::poseChanged() {
    poseDirty_ = true;
    quiet_ = false;
}

// Any layer may have a transition that tests the changed parameter, so all of them are unsettled
// and tested again at the next advance.
void Animator::changed() {
    // The missed passes are replayed with the stored quietRate, so a new value of a speed
    // parameter does not reach back into them.
    wake();
    quiet_ = false;
    for (Layer& layer : layers_) {
        layer.settled = false;
    }
}

// Asks controller_ directly, so it needs no run-time state and logs nothing when the name is
// unknown.
bool Animator::hasParameter(std::string_view name) const {
    return controller_ && controller_->parameterIndex(name) >= 0;
}

// ---- layers and states ----

bool Animator::checkLayer(int layer) {
    // The queries for state, time and weight, as well as play and setLayerWeight, come through
    // here, so waking at this point brings the play heads up to date before layers_ is used.
    wake();
    if (!ensureRuntime()) {
        reportOnce("no controller", who() + ": no controller, so no states");
        return false;
    }
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        reportOnce("layer " + std::to_string(layer), who() + ": no layer " + std::to_string(layer) +
                                                         " (the controller has " +
                                                         std::to_string(layers_.size()) + ")");
        return false;
    }
    return true;
}

int Animator::layerCount() const {
    return controller_ ? static_cast<int>(controller_->layers().size()) : 0;
}

const std::string& Animator::currentStateName(int layer) {
    if (!checkLayer(layer)) {
        return noName();
    }
    return built_->layers()[layer].states[layers_[layer].state].name;
}

std::uint32_t Animator::currentStateHash(int layer) {
    if (!checkLayer(layer)) {
        return 0;
    }
    return built_->layers()[layer].states[layers_[layer].state].fullPathHash;
}

// The layer is already in the new state while this is true: take switches at once and leaves only
// a countdown.
bool Animator::isInTransition(int layer) {
    return checkLayer(layer) && layers_[layer].transitionLeft > 0;
}

// Whole passes count as well: 5 s into a 2 s state gives 2.5. The play head also runs on past the
// end of a clip that does not loop, so values above 1 occur there too.
float Animator::normalizedTime(int layer) {
    if (!checkLayer(layer)) {
        return 0;
    }
    const AnimatorState& s = built_->layers()[layer].states[layers_[layer].state];
    return static_cast<float>(layers_[layer].time / s.length);
}

float Animator::layerWeight(int layer) {
    return checkLayer(layer) ? layers_[layer].weight : 0.0f;
}

void Animator::setLayerWeight(int layer, float weight) {
    // The bottom layer is applied at full weight whatever is stored, so setting its weight is
    // ignored.
    if (checkLayer(layer) && layer > 0) {
        layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
        poseChanged();
    }
}

// Switches at once, without testing conditions, and restarts the state even if it is already the
// current one. A countdown from an earlier transition is cut short.
void Animator::play(std::string_view stateName, int layer, float normalizedTime) {
    if (!checkLayer(layer)) {
        return;
    }
    const int state = built_->stateIndex(layer, stateName);
    if (state < 0) {
        reportOnce("state " + std::to_string(layer) + " " + std::string(stateName),
                   who() + ": play: no state '" + std::string(stateName) + "' in layer '" +
                       built_->layers()[layer].name + "'");
        return;
    }
    Layer& rt = layers_[layer];
    rt.state = state;
    rt.settled = false;
    // A fraction of the state's length: 0.5 starts a 2 s state at 1 s. Negative values start it at
    // 0.
    rt.time = std::max(0.0f, normalizedTime) *
              static_cast<double>(built_->layers()[layer].states[state].length);
    rt.transitionLeft = 0;
    poseChanged();
}

// ---- advancing ----

void Animator::advanceFully(float dt, std::vector<Pending>& crossed) {
    if (!ensureRuntime()) {
        return;
    }
    // Without time no transition is taken and no event is crossed, but a dirty pose is still shown
    // below.
    if (dt > 0) {
        for (int i = 0; i < static_cast<int>(layers_.size()); ++i) {
            advanceLayer(i, dt, crossed);
        }
        // Only after every layer has advanced, so each has had its chance to consume a trigger
        // before it is dropped.
        if (triggerSet_) {
            clearStrandedTriggers();
        }
    }
    if (dt > 0 || poseDirty_) {
        poseDirty_ = false;
        applyPose();
        // Decided after the pose, because quiet passes reuse the sprite layer and frame that
        // applyPose has just settled on.
        quiet_ = nothingButTimeMoves();
        if (quiet_) {
            keepQuietRates();
        }
    }
}

// The rates can be stored because they depend on the state and its speed parameter, and a change
// to either ends the quiet.
void Animator::keepQuietRates() {
    const auto& layers = built_->layers();
    quietEvents_ = false;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        Layer& rt = layers_[i];
        const AnimatorState& state = layers[i].states[rt.state];
        rt.quietRate = rate(state);
        quietEvents_ = quietEvents_ || !state.events.empty();
    }
}

// Decides whether later passes could be skipped and made up for by moving the play heads. Keyed
// tracks rule this out, as their values may differ at every pass, even if only a state not playing
// now has them. So does a set trigger, which must be looked at again after each advance.
bool Animator::nothingButTimeMoves() const {
    if (triggerSet_ || built_->trackCount() > 0) {
        return false;
    }
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const Layer& rt = layers_[i];
        const AnimatorLayer& data = built_->layers()[i];
        if (!movesOnly(rt, data, data.states[rt.state])) {
            return false;
        }
    }
    return true;
}

// Settled means that no transition was ready at the last test and no parameter has changed since.
// Transitions with an exit time can become ready through time alone, so having any of them rules
// this out.
bool Animator::movesOnly(const Layer& rt, const AnimatorLayer& data, const AnimatorState& state) {
    return rt.settled && rt.transitionLeft <= 0 && !state.exitTransitions &&
           !data.anyStateExitTransitions;
}

// Reuses the stored frame while the state is the same and the play head stays inside the stored
// span; otherwise workOutFrame refreshes it first. The returned reference points into the clip's
// own list of frames.
inline const std::shared_ptr<const Sprite>& Animator::shownFrame(int layer,
                                                                 const AnimatorState& state) {
    const double time = layers_[layer].time;
    if (&state != frameState_ || !(time >= frameFrom_ && time < frameUntil_)) {
        workOutFrame(state, time);
    }
    return *frameSprite_;
}

inline void Animator::showFrameOf(int layer) {
    // Shown again every time, not only when the frame changes: game code may have set
    // another sprite on the renderer since.
    if (Component* target = spriteTarget_.get()) {
        const AnimatorState& state = built_->layers()[layer].states[layers_[layer].state];
        showFrame(*target, shownFrame(layer, state), this);
    }
}

// Makes up for passes slept through. Steps are added one at a time, as adding their total at once
// could round differently and put the play head somewhere else than an awake animator's.
void Animator::moveHeads(const float* seconds, std::size_t count) {
    // A negative speed counts as 0, so advancing never moves a play head backwards.
    const float speed = std::max(speed_, 0.0f);
    for (Layer& rt : layers_) {
        const double rate = rt.quietRate;
        if (rate <= 0) {
            continue;
        }
        // Pass by pass the same sums as moveHead's, in a register.
        double time = rt.time;
        for (std::size_t i = 0; i < count; ++i) {
            if (const float dt = seconds[i] * speed; dt > 0) {
                time += dt * rate;
            }
        }
        rt.time = time;
    }
}

// Shows the current frame and returns for how many seconds of module time it surely stays the
// right one. Infinity means that frames give no reason to visit the animator again.
double Animator::showQuietFrame() {
    constexpr double forever = std::numeric_limits<double>::infinity();
    if (spriteLayer_ < 0) {
        return forever;
    }
    // The renderer, once gone, stays gone. While it is there, the last pose showed the frame
    // of the sprite layer's state, and while quiet neither the layer nor its state changes.
    Component* target = spriteTarget_.get();
    if (target == nullptr) {
        return forever;
    }
    // Shown again on every visit: game code may have set another sprite since.
    showFrame(*target, shownFrame(spriteLayer_, *frameState_), this);
    return sameFrameFor();
}

// Turns what is left of the frame's span from layer time into module seconds: 0.3 s left at rate 2
// and speed 1.5, a pace of 3, gives just under 0.1 s.
double Animator::sameFrameFor() const {
    const Layer& rt = layers_[spriteLayer_];
    const double pace = rt.quietRate * std::max(speed_, 0.0f);
    if (!(pace > 0)) {
        return std::numeric_limits<double>::infinity();
    }
    // Each step rounds the scaled seconds to a float and the sum to a double: a millionth of
    // the way and a hair for the sums stay well clear of both.
    const double left = (frameUntil_ - rt.time) * (1 - 1e-6) - 1e-12 * (1 + rt.time);
    return left / pace;
}

void Animator::catchUp() {
    if (auto* module = world().module<AnimationModule>()) {
        module->catchUp(*this);
    }
    // Cleared here as well, so that the animator also wakes in a world without an animation
    // module.
    sleep_.asleep = false;
}

void Animator::moveHeadPast(int layer, double rate, float seconds, std::vector<Pending>& crossed) {
    // The same sum as the full pass's and moveHeads', so the play head lands on the same time.
    if (rate <= 0) {
        return;
    }
    Layer& rt = layers_[layer];
    const double to = rt.time + seconds * rate;
    collect(layer, rt.time, to, false, crossed);
    rt.time = to;
}

// The shortest time in which some layer could reach an event, since one event is enough to end a
// sleep. Layers that stand still or have no events ahead set no limit.
double Animator::eventFreeFor() const {
    double quietFor = std::numeric_limits<double>::infinity();
    const float speed = std::max(speed_, 0.0f);
    for (int i = 0; i < static_cast<int>(layers_.size()); ++i) {
        const Layer& rt = layers_[i];
        const double pace = rt.quietRate * speed;
        if (!(pace > 0)) {
            continue;
        }
        // The margins of sameFrameFor: the play head stays short of the event's time.
        const double left = (nextEventAt(i) - rt.time) * (1 - 1e-6) - 1e-12 * (1 + rt.time);
        quietFor = std::min(quietFor, left / pace);
    }
    return quietFor;
}

double Animator::nextEventAt(int layer) const {
    const AnimatorState& state = built_->layers()[layer].states[layers_[layer].state];
    const double time = layers_[layer].time;
    constexpr double never = std::numeric_limits<double>::infinity();
    if (!state.loop) {
        for (const StateEvent& e : state.events) {
            // An event exactly at the play head is still to come, because collect leaves out the
            // end of each step.
            if (e.time >= time) {
                return e.time; // sorted
            }
        }
        return never;
    }
    // Of the passes around the play head's, the first event at or after it.
    const double length = state.length;
    const double pass = std::floor(time / length);
    // The pass before is included for events at the very end of the clip. With a 2 s loop at 4 s,
    // the current pass is 2, and an event at 2 s in pass 1 falls exactly on 4 s. The pass after
    // covers events that lie behind the play head in this one.
    for (double p = pass - 1; p <= pass + 1; ++p) {
        for (const StateEvent& e : state.events) {
            if (const double x = e.time + p * length; x >= time) {
                return x;
            }
        }
    }
    return never;
}

// True if a transition open to some layer's present state tests this trigger, whatever its other
// conditions or exit time say at the moment.
bool Animator::consumable(int parameter) const {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const AnimatorLayer& data = built_->layers()[i];
        auto tests = [&](int index) {
            for (const TransitionCondition& c : data.transitions[index].conditions) {
                if (c.parameter == parameter && c.test == TransitionCondition::Test::TriggerSet) {
                    return true;
                }
            }
            return false;
        };
        const AnimatorState& state = data.states[layers_[i].state];
        if (std::any_of(data.anyState.begin(), data.anyState.end(), tests) ||
            std::any_of(state.transitions.begin(), state.transitions.end(), tests)) {
            return true;
        }
    }
    return false;
}

// Drops triggers that no present state could consume; otherwise they would linger and set off a
// transition in a state entered much later. A trigger that could still be used stays, and keeps
// triggerSet_ true and the animator from going quiet.
void Animator::clearStrandedTriggers() {
    const auto& parameters = built_->parameters();
    triggerSet_ = false;
    for (std::size_t p = 0; p < parameters.size(); ++p) {
        if (parameters[p].type != ParameterType::Trigger || !values_[p].flag) {
            continue;
        }
        if (consumable(static_cast<int>(p))) {
            triggerSet_ = true;
        } else {
            values_[p].flag = false;
            changed();
        }
    }
}

// A state speed of 2 with its speed parameter at 0.5 gives 1. A negative product becomes 0 and the
// state stands still.
double Animator::rate(const AnimatorState& state) const {
    double r = state.speed;
    if (state.speedParameter >= 0) {
        r *= values_[state.speedParameter].number;
    }
    return std::max(r, 0.0);
}

// All conditions must hold, so a transition with none passes. Triggers are only read here; take
// clears them once the transition is really taken.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    using Test = TransitionCondition::Test;
    for (const TransitionCondition& c : t.conditions) {
        const Value& v = values_[c.parameter];
        const bool whole = c.onInt;
        bool ok = false;
        switch (c.test) {
        case Test::IsTrue:
        case Test::TriggerSet:
            ok = v.flag;
            break;
        case Test::IsFalse:
            ok = !v.flag;
            break;
        case Test::Greater:
            ok = whole ? v.whole > c.whole : v.number > c.number;
            break;
        case Test::Less:
            ok = whole ? v.whole < c.whole : v.number < c.number;
            break;
        case Test::Equals:
            ok = v.whole == c.whole;
            break;
        case Test::NotEquals:
            ok = v.whole != c.whole;
            break;
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Picks a transition that can be taken where the play head stands now. Those from any state go
// before the state's own, and within each list the first ready one wins.
const AnimatorTransition* Animator::readyTransition(int layer) const {
    const AnimatorLayer& data = built_->layers()[layer];
    const Layer& rt = layers_[layer];
    const AnimatorState& state = data.states[rt.state];
    auto ready = [&](int index) {
        const AnimatorTransition& t = data.transitions[index];
        // A negative `from` marks a transition from any state. Without this test, one leading to
        // the current state would restart it whenever its conditions hold.
        if (t.from < 0 && t.to == rt.state && !t.canTransitionToSelf) {
            return false;
        }
        // In a clip that does not loop, or with an exit time of 1 or more, the way stays open once
        // the point is passed: 1.5 on a 2 s loop holds from 3 s on.
        if (t.hasExitTime) {
            // A loop leaves at its exit point only as the play head crosses it.
            if ((state.loop && t.exitTime < 1) || rt.time < exitPoint(t, state)) {
                return false;
            }
        }
        return conditionsHold(t);
    };
    for (int index : data.anyState) {
        if (ready(index)) {
            return &data.transitions[index];
        }
    }
    for (int index : state.transitions) {
        if (ready(index)) {
            return &data.transitions[index];
        }
    }
    return nullptr;
}

// Finds the earliest exit point after `from` and up to `to` whose transition may be taken, and
// stores it in `at`. A point exactly at `from` is left out, as it was the end of the step before.
// When null is returned, `at` is unchanged.
const AnimatorTransition* Animator::exitCrossing(int layer, double from, double to,
                                                 double& at) const {
    const AnimatorLayer& data = built_->layers()[layer];
    const Layer& rt = layers_[layer];
    const AnimatorState& state = data.states[rt.state];
    const AnimatorTransition* best = nullptr;
    auto consider = [&](int index) {
        const AnimatorTransition& t = data.transitions[index];
        if (!t.hasExitTime || (t.from < 0 && t.to == rt.state && !t.canTransitionToSelf)) {
            return;
        }
        double point = exitPoint(t, state);
        if (state.loop && t.exitTime < 1) {
            // The exit point of the first pass that starts after `from`.
            const double length = state.length;
            // With a 2 s loop, exit time 0.75 and from = 3.6, floor(1.8 - 0.75) + 1 = 2, so the
            // point is 2.75 * 2 = 5.5 s; the one at 3.5 s has gone by. The check below catches a
            // result that rounding left at or before `from`.
            const double pass = std::max(0.0, std::floor(from / length - t.exitTime) + 1);
            point = (pass + t.exitTime) * length;
            if (point <= from) {
                point += length;
            }
        }
        // The strict comparison with `at` lets the first one listed win when two share a point.
        if (point > from && point <= to && (best == nullptr || point < at) && conditionsHold(t)) {
            best = &t;
            at = point;
        }
    };
    for (int index : data.anyState) {
        consider(index);
    }
    for (int index : state.transitions) {
        consider(index);
    }
    return best;
}

// Enters the new state at time 0 straight away; the caller plays the rest of the step in it.
// Layers advance in order, so a trigger consumed here is already gone when a higher layer tests
// it.
void Animator::take(int layer, const AnimatorTransition& t, float secondsLeftInFrame) {
    for (const TransitionCondition& c : t.conditions) {
        if (c.test == TransitionCondition::Test::TriggerSet) {
            values_[c.parameter].flag = false;
        }
    }
    // Consuming a trigger changes a parameter that every layer may test.
    changed();
    Layer& rt = layers_[layer];
    rt.state = t.to;
    rt.time = 0;
    // A 0.25 s transition taken with 0.1 s of the step left keeps 0.15 s to count down in later
    // passes. Until it reaches 0 the layer takes no other transition.
    rt.transitionLeft = std::max(0.0f, t.duration - secondsLeftInFrame);
}

// Adds the events between two layer times to `crossed`, as pointers into the controller.
// inclusiveEnd is for leaving a state: no later step starts at that point, so an event lying
// exactly on it would otherwise be missed.
void Animator::collect(int layer, double from, double to, bool inclusiveEnd,
                       std::vector<Pending>& crossed) const {
    const AnimatorState& state = built_->layers()[layer].states[layers_[layer].state];
    if (state.events.empty()) {
        return;
    }
    // Half-open [from, to): consecutive frames share their ends, so each point is crossed once.
    auto inside = [&](double x) { return x >= from && (x < to || (inclusiveEnd && x == to)); };
    if (!state.loop) {
        for (const StateEvent& e : state.events) {
            if (inside(e.time)) {
                crossed.push_back({&state, &e});
            }
        }
        return;
    }
    const double length = state.length;
    // An event at the very end of pass k - 1 lies at the start of pass k.
    const double first = std::max(0.0, std::floor(from / length) - (state.eventAtEnd ? 1 : 0));
    // From 3.9 s to 4.2 s in a 2 s loop, passes 1 and 2 are searched, and an event at 0.1 s is
    // found at 4.1 s. The cap bounds the work when one step spans a huge number of passes.
    const double last = std::min(std::floor(to / length), first + maxPassesPerFrame);
    for (double pass = first; pass <= last; ++pass) {
        const double start = pass * length;
        for (const StateEvent& e : state.events) {
            const double x = e.time + start;
            if (x > to) {
                break; // sorted
            }
            if (inside(x)) {
                crossed.push_back({&state, &e});
            }
        }
    }
}

void Animator::advanceLayer(int layer, float seconds, std::vector<Pending>& crossed) {
    Layer& rt = layers_[layer];
    const AnimatorLayer& data = built_->layers()[layer];
    const AnimatorState& state = data.states[rt.state];
    // Most frames only move the play head: nothing to take, at most events to fire.
    if (movesOnly(rt, data, state)) {
        moveHeadPast(layer, rate(state), seconds, crossed);
        return;
    }
    advanceLayerFully(layer, seconds, crossed);
}

// First takes a transition that is ready where the play head stands, then plays the step in
// pieces, cutting it at each exit point at which the layer changes state.
void Animator::advanceLayerFully(int layer, float seconds, std::vector<Pending>& crossed) {
    Layer& rt = layers_[layer];
    if (rt.transitionLeft > 0) {
        rt.transitionLeft = std::max(0.0f, rt.transitionLeft - seconds);
    }
    // Parameters set since the last frame act first.
    if (rt.transitionLeft <= 0 && !rt.settled) {
        if (const AnimatorTransition* t = readyTransition(layer)) {
            // An empty step with its end included: it picks up an event exactly at the play head,
            // which the last step left for this one.
            collect(layer, rt.time, rt.time, true, crossed);
            take(layer, *t, seconds);
        } else {
            // Saves testing the transitions again until a parameter changes or a new state is
            // entered. Exit points reached by time alone are found by exitCrossing below.
            rt.settled = true;
        }
    }
    float remaining = seconds;
    // The limit ends a chain of states that lead on to each other without using up time; what is
    // left of the step is then not played.
    for (int pass = 0; pass < maxTransitionsPerFrame && remaining > 0; ++pass) {
        const AnimatorState& state = built_->layers()[layer].states[rt.state];
        const double r = rate(state);
        if (r <= 0) {
            break;
        }
        const double from = rt.time;
        const double to = from + remaining * r;
        double at = to;
        const bool exits = state.exitTransitions || built_->layers()[layer].anyStateExitTransitions;
        const AnimatorTransition* t =
            exits && rt.transitionLeft <= 0 ? exitCrossing(layer, from, to, at) : nullptr;
        if (t == nullptr) {
            collect(layer, from, to, false, crossed);
            rt.time = to;
            break;
        }
        // Leave at the exit point; the rest of the frame plays in the next state.
        collect(layer, from, at, true, crossed);
        // At rate 2, going from 1.0 to an exit at 1.5 uses 0.25 s, so a 0.5 s step leaves 0.25 s
        // for the next state.
        remaining = std::max(0.0f, remaining - static_cast<float>((at - from) / r));
        take(layer, *t, remaining);
    }
}

// ---- the pose ----

void Animator::applyPose() {
    showSprite();
    if (built_->trackCount() == 0) {
        return;
    }
    const auto& layers = built_->layers();
    // From the bottom layer up, so each layer blends over what those below have just written.
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const Layer& rt = layers_[i];
        const AnimatorState& state = layers[i].states[rt.state];
        // If the bottom layer writes x = 2 and the next one keys x = 4 at weight 0.5, the object
        // ends at x = 3.
        const float weight = i == 0 ? 1.0f : rt.weight;
        if (!state.clip || state.clip->tracks.empty() || weight <= 0) {
            continue;
        }
        const double local = localTime(state, rt.time, passStart(state, rt.time));
        for (const PropertyTrack& track : state.clip->tracks) {
            applyTrack(track, local, weight);
        }
    }
}

// Also records which layer supplied the frame, for showQuietFrame to reuse; -1 stands for none.
void Animator::showSprite() {
    const auto& layers = built_->layers();
    spriteLayer_ = -1;
    // Sprites do not blend: the topmost layer that shows frames, at half weight or more.
    for (int i = static_cast<int>(layers.size()) - 1; i >= 0; --i) {
        const Layer& rt = layers_[i];
        const AnimatorState& state = layers[i].states[rt.state];
        if ((i > 0 && rt.weight < 0.5f) || !state.clip || state.clip->frames.empty()) {
            continue;
        }
        // Searched for only when there is a frame to show, so a controller that keys nothing but
        // properties does not report a missing renderer.
        if (!spriteLookedUp_) {
            lookUpSpriteTarget(state);
        }
        spriteLayer_ = i;
        showFrameOf(i);
        break;
    }
}

// Runs once for each build of the run-time state, whether or not a renderer is found. One added
// later is not picked up until rebuildRuntime clears the flag.
void Animator::lookUpSpriteTarget(const AnimatorState& state) {
    spriteLookedUp_ = true;
    spriteTarget_ = findSpriteTarget(gameObject(), built_->spritesInChildren());
    if (!spriteTarget_) {
        reportOnce("sprite", who() + ": no SpriteRenderer on the object" +
                                 (built_->spritesInChildren() ? " or its children" : "") +
                                 " to show the frames of state '" + state.name + "'");
    }
}

// Tries the following frame first, because a play head that moves forwards in small steps usually
// lands there. Only if that fails is the frame number computed from the time.
void Animator::workOutFrame(const AnimatorState& state, double time) {
    if (&state == frameState_ && showsNextFrame(state, time)) {
        return;
    }
    frameState_ = &state;
    const double start = passStart(state, time);
    const int frame = state.clip->frameAt(localTime(state, time, start));
    const TimeSpan span = sameFrameSpan(state, frame, time, start);
    keepFrame(state, frame, start, span.from, span.until);
}

bool Animator::showsNextFrame(const AnimatorState& state, double time) {
    const int last = static_cast<int>(state.clip->frames.size()) - 1;
    // Past its end, a clip that does not loop holds its last frame: no span tells that.
    if (!state.loop && time >= state.length) {
        return false;
    }
    int next = frame_ + 1;
    double start = frameStart_;
    // After the last frame a loop goes on with frame 0 of a later pass, so the start must be
    // worked out again: at 4.05 s in a 2 s loop it moves from 2 to 4. Within a pass the stored
    // start still holds.
    if (next > last) {
        if (!state.loop) {
            return false;
        }
        next = 0;
        start = passStart(state, time);
    }
    const TimeSpan span = sameFrameSpan(state, next, time, start);
    if (!(time >= span.from && time < span.until)) {
        return false;
    }
    keepFrame(state, next, start, span.from, span.until);
    return true;
}

// Stores the frame together with the span it is good for, so the two always belong together. The
// sprite pointer aims into the clip's list and must not outlive the controller.
void Animator::keepFrame(const AnimatorState& state, int frame, double start, double from,
                         double until) {
    frame_ = frame;
    frameStart_ = start;
    frameSprite_ = &state.clip->frames[frame];
    frameFrom_ = from;
    frameUntil_ = until;
}

// Writes one keyed property, blended over the value the object has now. The first call finds the
// target and keeps it in the track's slot.
void Animator::applyTrack(const PropertyTrack& track, double localTime, float weight) {
    TrackBinding& b = tracks_[track.slot];
    // Bound is set before the search, so a failure is final as well: the path is not walked again
    // until rebuildRuntime replaces the slots.
    if (!b.bound) {
        b.bound = true;
        GameObject* target = &gameObject();
        for (const std::string& part : track.path) {
            GameObject* next = nullptr;
            // If several children share the name, the first one is taken.
            for (GameObject* child : target->children()) {
                if (child->name() == part) {
                    next = child;
                    break;
                }
            }
            target = next;
            if (target == nullptr) {
                break;
            }
        }
        if (target == nullptr) {
            b.failed = true;
            reportOnce("path " + track.pathText, who() + ": keyed path '" + track.pathText +
                                                     "' names no child of '" + gameObject().name() +
                                                     "'");
            return;
        }
        b.object = target;
        if (track.property == AnimatedProperty::Color ||
            track.property == AnimatedProperty::Alpha) {
            // The first component whose colour can be animated receives the values; others on the
            // object are left alone.
            for (const auto& c : target->components()) {
                if (const ColorAccess* access = animatedColorAccess(*c)) {
                    b.colored = c.get();
                    b.color = access;
                    break;
                }
            }
            if (b.color == nullptr) {
                b.failed = true;
                reportOnce("color " + track.pathText,
                           who() + ": '" + target->name() +
                               "' has no component whose colour can be keyed");
                return;
            }
        }
    }
    GameObject* object = b.object.get();
    if (b.failed || object == nullptr) {
        return;
    }
    const KeyValue v = track.sample(static_cast<float>(localTime));
    Transform& tf = object->transform();
    switch (track.property) {
    case AnimatedProperty::Position:
        tf.setLocalPosition(blendXY(tf.localPosition(), v, weight));
        break;
    case AnimatedProperty::Scale:
        tf.setLocalScale(blendXY(tf.localScale(), v, weight));
        break;
    case AnimatedProperty::Color:
    case AnimatedProperty::Alpha:
        if (Component* c = b.colored.get()) {
            KeyValue color = b.color->get(*c);
            // Alpha has its single value in channel 0 and changes only the fourth colour channel.
            // A colour track with 3 channels, in turn, leaves the alpha as it was read.
            if (track.property == AnimatedProperty::Alpha) {
                color[3] = blend(color[3], v[0], weight);
            } else {
                for (int i = 0; i < track.channels; ++i) {
                    color[i] = blend(color[i], v[i], weight);
                }
            }
            b.color->set(*c, color);
        }
        break;
    case AnimatedProperty::Active:
        // On and off cannot be blended, so the track counts from half weight up. Comparing first
        // avoids calling setActive when nothing changes.
        if (weight >= 0.5f && object->activeSelf() != (v[0] >= 0.5f)) {
            object->setActive(v[0] >= 0.5f);
        }
        break;
    }
}

// Calls the event's operation on every component of the object that has it. The targets are
// gathered before the first call, since an operation may change the list of components being
// walked.
void Animator::fire(const Pending& pending) {
    const std::string& name = pending.event->operation;
    // Refs: an operation may remove another component of this object.
    std::vector<Ref<Component>> targets;
    for (const auto& c : gameObject().components()) {
        if (c->type() != nullptr && c->type()->operation(name) != nullptr) {
            targets.emplace_back(c.get());
        }
    }
    // An event nobody can handle is reported once per operation name and otherwise ignored.
    if (targets.empty()) {
        reportOnce("operation " + name, who() + ": state '" + pending.state->name +
                                            "': no component of '" + gameObject().name() +
                                            "' has the operation '" + name + "'");
        return;
    }
    for (const Ref<Component>& ref : targets) {
        if (Component* c = ref.get()) {
            (*c->type()->operation(name))(*c);
        }
    }
}

// ---- registration ----

void registerAnimationComponents() {
    // Registering a type twice would leave live components pointing at a freed type.
    static const bool once = [] {
        Registry::global().add<Animator>("Animator");
        addSpriteColorType();
        return true;
    }();
    (void)once;
}

} // namespace bb
