/*
 * Turns a controller's JSON document into an AnimatorController and answers look-ups by name on
 * the result. Loading runs through ControllerReader, which reads parameters, then clips, then
 * layers, since states and transitions are stored with indexes and clip pointers found in what was
 * read before them. Faults come in two strengths: a Skip drops or defaults one item with a log
 * line and reading goes on, while a DataError ends the load. References by name become indexes as
 * they are read, so parameters and states must keep their places in their lists afterwards. The
 * field codec at the end connects component data to the asset cache and turns a failed load into a
 * null controller.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/SpriteFrames.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace bb {

using nlohmann::json;

namespace {

/// A fault in one item: logged, and the item is left out.
struct Skip {
    std::string message;
};

std::string named(std::string_view s) {
    std::string out(1, '\'');
    out.append(s);
    out.push_back('\'');
    return out;
}

const char* typeName(ParameterType t) {
    switch (t) {
    case ParameterType::Float:
        return "float";
    case ParameterType::Int:
        return "int";
    case ParameterType::Bool:
        return "bool";
    case ParameterType::Trigger:
        return "trigger";
    }
    // Reached only by a value outside the enumeration; the cases above return for the four types.
    return "?";
}

// Reads a number that must pass plausibleNumber and throws Skip otherwise, so the caller's handler
// decides what is lost with it. The text in where opens the message and should name the item and
// field.
float number(const json& v, const std::string& where) {
    double d = 0;
    if (!plausibleNumber(v, d)) {
        throw Skip{where + ": expected a number from -1e6 to 1e6"};
    }
    return static_cast<float>(d);
}

} // namespace

// Fills one controller from one document. It writes straight into the controller while reading, so
// look-ups such as parameterIndex and stateIndex already work on the part that is done. After an
// exception the controller is half filled and must be thrown away, as loadAsset does.
class ControllerReader {
  public:
    ControllerReader(AnimatorController& out, const std::string& file, GameData& data)
        : out_(out), file_(file), data_(data) {}

    // The order of the steps matters: states look up speed parameters and clips, and conditions
    // look up parameters, so both lists must be complete before the first layer is read.
    void read(const json& doc) {
        if (!doc.is_object()) {
            throw DataError(file_, "", "", "expected an object with 'parameters' and 'layers'");
        }
        out_.file_ = file_;
        if (doc.contains("spriteRenderer")) {
            const json& s = doc["spriteRenderer"];
            // A value that is not a text compares unequal to both words, so it ends in the warning
            // as well and the setting stays as it was.
            if (s == "children") {
                out_.spritesInChildren_ = true;
            } else if (s != "self") {
                warn("field 'spriteRenderer': expected \"self\" or \"children\"; using \"self\"");
            }
        }
        readParameters(doc);
        readClips(doc);
        // A controller without a layer has no state to run, so this ends the load instead of being
        // skipped. The contains test has to come first: indexing a const json object with a key it
        // lacks is undefined.
        if (!doc.contains("layers") || !doc["layers"].is_array() || doc["layers"].empty()) {
            throw DataError(file_, "", "layers", "expected a list of at least one layer");
        }
        // A faulty layer throws DataError and is never skipped, so a layer's index in the
        // controller equals its place in the file.
        for (std::size_t i = 0; i < doc["layers"].size(); ++i) {
            readLayer(doc["layers"][i], i);
        }
        // Taken last, when the inline clips have their slots. The count includes tracks of clips
        // that no state uses.
        out_.trackCount_ = nextSlot_;
    }

  private:
    void warn(const std::string& message) const { Log::line(file_ + ": " + message); }

    void readParameters(const json& doc) {
        if (!doc.contains("parameters")) {
            return;
        }
        const json& list = doc["parameters"];
        if (!list.is_array()) {
            throw DataError(file_, "", "parameters", "expected a list");
        }
        // A parameter that is left out takes no index. If the second of three is faulty, the third
        // gets index 1, so later code must look indexes up by name and not by place in the file.
        for (std::size_t i = 0; i < list.size(); ++i) {
            try {
                out_.parameters_.push_back(readParameter(list[i], i));
            } catch (const Skip& s) {
                warn(s.message);
            }
        }
    }

    // Checks and builds one parameter without adding it; readParameters appends the result.
    // Throwing at any point therefore leaves the list as it was.
    AnimatorParameter readParameter(const json& p, std::size_t index) const {
        std::string where = "parameter " + std::to_string(index);
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string() ||
            p["name"].get<std::string>().empty()) {
            throw Skip{where + ": expected {\"name\": ..., \"type\": ...}"};
        }
        AnimatorParameter param;
        param.name = p["name"].get<std::string>();
        where = "parameter " + named(param.name);
        // Sees only parameters already kept. If the first "speed" was dropped for a bad type, a
        // second "speed" is accepted.
        if (out_.parameterIndex(param.name) >= 0) {
            throw Skip{where + ": defined twice; the first is kept"};
        }
        static const std::map<std::string, ParameterType, std::less<>> types{
            {"float", ParameterType::Float},
            {"int", ParameterType::Int},
            {"bool", ParameterType::Bool},
            {"trigger", ParameterType::Trigger}};
        // A missing type and one that is not a text both take the path of an unknown name, so one
        // message covers the three cases.
        const auto type = p.contains("type") && p["type"].is_string()
                              ? types.find(p["type"].get<std::string>())
                              : types.end();
        if (type == types.end()) {
            throw Skip{where + ": field 'type': expected \"float\", \"int\", \"bool\" or " +
                       "\"trigger\""};
        }
        param.type = type->second;
        // A default of the wrong kind drops the whole parameter, and conditions that name it then
        // drop their transitions too. An int parameter needs a JSON integer: 1 is accepted, 1.0 is
        // not.
        if (p.contains("default")) {
            const json& d = p["default"];
            const std::string field = where + ": field 'default'";
            switch (param.type) {
            case ParameterType::Float:
                param.defaultFloat = number(d, field);
                break;
            case ParameterType::Int:
                if (!d.is_number_integer()) {
                    throw Skip{field + ": expected a whole number"};
                }
                param.defaultInt = d.get<int>();
                break;
            case ParameterType::Bool:
                if (!d.is_boolean()) {
                    throw Skip{field + ": expected true or false"};
                }
                param.defaultBool = d.get<bool>();
                break;
            case ParameterType::Trigger:
                // Only a warning: the parameter is kept and the given default is ignored.
                warn(field + ": a trigger always starts cleared");
                break;
            }
        }
        return param;
    }

    // ---- clips ----

    void readClips(const json& doc) {
        if (!doc.contains("clips")) {
            return;
        }
        if (!doc["clips"].is_object()) {
            throw DataError(file_, "", "clips", "expected an object of named clips");
        }
        for (const auto& [name, node] : doc["clips"].items()) {
            try {
                // The right side of the assignment is evaluated first, so a Skip leaves no null
                // entry under this name for motion to find and hand out.
                clips_[name] = readInlineClip(name, node);
            } catch (const Skip& s) {
                warn(s.message);
            }
        }
    }

    // Builds a clip from atlas sprites, keyed tracks or both. Faults in the clip's own fields drop
    // the clip, whereas a faulty track is dropped alone and the rest of the clip stays.
    std::shared_ptr<const AnimationClip> readInlineClip(const std::string& name, const json& node) {
        const std::string where = "clip " + named(name);
        if (!node.is_object()) {
            throw Skip{where + ": expected an object"};
        }
        auto clip = std::make_shared<AnimationClip>();
        clip->name = name;
        bool hasSprites = false;
        if (node.contains("sprites")) {
            if (!node["sprites"].is_string()) {
                throw Skip{where + ": field 'sprites': expected \"ATLAS.json#CLIP\""};
            }
            std::string error;
            // Fills the clip in place, including the length that is read just below. It must run
            // before tracks are added and before 'loop' and 'length', which override what the
            // atlas gave.
            if (!loadAtlasClip(data_, node["sprites"].get<std::string>(), *clip, error)) {
                throw Skip{where + ": field 'sprites': " + error};
            }
            hasSprites = true;
        }
        // Grows to the longest of the sprite run and the last key of each track. Sprites of 0.5 s
        // with a track whose last key is at 0.75 s give a clip of 0.75 s.
        float last = hasSprites ? clip->length : 0.0f;
        if (node.contains("tracks")) {
            const json& tracks = node["tracks"];
            if (!tracks.is_array()) {
                throw Skip{where + ": field 'tracks': expected a list"};
            }
            for (std::size_t i = 0; i < tracks.size(); ++i) {
                try {
                    PropertyTrack track =
                        readTrack(tracks[i], where + ", track " + std::to_string(i));
                    // Relies on readTrack returning at least one key, sorted by time, so the last
                    // one is the latest. It must be read before the track is moved away on the
                    // next line.
                    last = std::max(last, track.keys.back().time);
                    clip->tracks.push_back(std::move(track));
                } catch (const Skip& s) {
                    warn(s.message);
                }
            }
        }
        if (node.contains("loop")) {
            if (!node["loop"].is_boolean()) {
                throw Skip{where + ": field 'loop': expected true or false"};
            }
            clip->loop = node["loop"].get<bool>();
        } else if (!hasSprites) {
            clip->loop = false;
        }
        if (node.contains("length")) {
            // A given length replaces the computed one, even when it is shorter than the last key;
            // no key is removed for it.
            last = number(node["length"], where + ": field 'length'");
            if (last <= 0) {
                throw Skip{where + ": field 'length': expected more than 0 seconds"};
            }
        }
        // The length stays above zero. A clip with no sprites and a single key at time 0 would
        // come out as 0 and gets 1 second instead.
        clip->length = last > 0 ? last : 1.0f;
        // Slots are given out only once nothing can throw any more, so a dropped clip uses none
        // and the numbers have no gaps. They run on across the clips of the file: after a clip
        // with slots 0 and 1 the next track gets 2.
        for (PropertyTrack& t : clip->tracks) {
            t.slot = nextSlot_++;
        }
        return clip;
    }

    // Reads the target path, the property and the keys, in that order: readKey needs the property
    // and channel count already set to know which values to accept.
    PropertyTrack readTrack(const json& node, const std::string& where) const {
        if (!node.is_object()) {
            throw Skip{where + ": expected an object"};
        }
        PropertyTrack track;
        if (node.contains("path")) {
            if (!node["path"].is_string()) {
                throw Skip{where + ": field 'path': expected child names joined by '/'"};
            }
            track.pathText = node["path"].get<std::string>();
            std::stringstream parts(track.pathText);
            // Empty parts are ignored, so "body//arm" and "/body/arm" both give body, arm. A
            // missing path, or one made only of slashes, leaves the list empty.
            for (std::string part; std::getline(parts, part, '/');) {
                if (!part.empty()) {
                    track.path.push_back(part);
                }
            }
        }
        // The number is how many values a key holds. Colour starts at 0, meaning not yet known,
        // and the first key then sets it to 3 or 4.
        static const std::map<std::string, std::pair<AnimatedProperty, int>, std::less<>> props{
            {"position", {AnimatedProperty::Position, 2}},
            {"scale", {AnimatedProperty::Scale, 2}},
            {"color", {AnimatedProperty::Color, 0}},
            {"alpha", {AnimatedProperty::Alpha, 1}},
            {"active", {AnimatedProperty::Active, 1}}};
        const auto prop = node.contains("property") && node["property"].is_string()
                              ? props.find(node["property"].get<std::string>())
                              : props.end();
        if (prop == props.end()) {
            throw Skip{where + ": field 'property': expected \"position\", \"scale\", " +
                       "\"color\", \"alpha\" or \"active\""};
        }
        track.property = prop->second.first;
        track.channels = prop->second.second;
        const std::string what = where + " (" + prop->first + ")";
        if (!node.contains("keys") || !node["keys"].is_array() || node["keys"].empty()) {
            throw Skip{what + ": field 'keys': expected a list of {\"time\", \"value\"}"};
        }
        for (std::size_t i = 0; i < node["keys"].size(); ++i) {
            // A faulty key is not skipped by itself: its Skip passes through here to
            // readInlineClip and drops the track.
            track.keys.push_back(
                readKey(node["keys"][i], track, what + ", key " + std::to_string(i)));
        }
        // Keys may stand in the file in any order. The sort is stable, so keys with the same time
        // keep their file order; with times 1, 0, 1 the two keys at 1 stay first and third from
        // the file.
        std::stable_sort(
            track.keys.begin(), track.keys.end(),
            [](const PropertyKey& a, const PropertyKey& b) { return a.time < b.time; });
        return track;
    }

    // Takes the track by changeable reference because the first key of a colour track fixes its
    // channel count for the keys after it.
    PropertyKey readKey(const json& k, PropertyTrack& track, const std::string& where) const {
        if (!k.is_object() || !k.contains("time") || !k.contains("value")) {
            throw Skip{where + ": expected {\"time\": seconds, \"value\": ...}"};
        }
        PropertyKey key;
        key.time = number(k["time"], where + ": field 'time'");
        if (key.time < 0) {
            throw Skip{where + ": field 'time': expected 0 or more seconds"};
        }
        const json& v = k["value"];
        const std::string field = where + ": field 'value'";
        switch (track.property) {
        case AnimatedProperty::Active:
            if (!v.is_boolean()) {
                throw Skip{field + ": expected true or false"};
            }
            // Stored as a number so that this property shares the value array of the others: 1 for
            // true, 0 for false.
            key.value[0] = v.get<bool>() ? 1.0f : 0.0f;
            break;
        case AnimatedProperty::Alpha:
            key.value[0] = number(v, field);
            break;
        case AnimatedProperty::Position:
        case AnimatedProperty::Scale:
            if (!v.is_array() || v.size() != 2) {
                throw Skip{field + ": expected [x, y]"};
            }
            key.value[0] = number(v[0], field);
            key.value[1] = number(v[1], field);
            break;
        case AnimatedProperty::Color: {
            const int n = v.is_array() ? static_cast<int>(v.size()) : 0;
            // The first colour key passes with either size while channels is 0. If it was [1, 0,
            // 0], channels becomes 3 and a later [1, 0, 0, 1] throws, so the keys of one track can
            // be paired value by value.
            if ((n != 3 && n != 4) || (track.channels != 0 && track.channels != n)) {
                throw Skip{field + (track.channels == 0
                                        ? ": expected [r, g, b] or [r, g, b, a]"
                                        : ": every key of a colour track has the same size")};
            }
            track.channels = n;
            for (int i = 0; i < n; ++i) {
                key.value[i] = number(v[i], field);
            }
            break;
        }
        }
        return key;
    }

    /// An atlas clip or a clip of this file, shared by the states that name it.
    std::shared_ptr<const AnimationClip> motion(const std::string& reference) {
        // Clips of this file come first, so an inline clip wins over an atlas clip even if its
        // name looks like an atlas path.
        if (auto it = clips_.find(reference); it != clips_.end()) {
            return it->second;
        }
        const bool atlasPath =
            reference.find('#') != std::string::npos || reference.ends_with(".json");
        // Text without '#' and not ending in ".json" can only be meant as an inline clip, so a
        // misspelt name gets this message and no file is tried.
        if (!atlasPath) {
            throw Skip{"no clip " + named(reference) +
                       " in 'clips' (an atlas clip is \"ATLAS.json#CLIP\")"};
        }
        auto clip = std::make_shared<AnimationClip>();
        clip->name = reference;
        std::string error;
        if (!loadAtlasClip(data_, reference, *clip, error)) {
            throw Skip{error};
        }
        // Kept under the full reference, so a second state naming the same atlas clip shares this
        // object. A failed load is not kept: each state that names it tries again and logs its own
        // warning.
        clips_[reference] = clip;
        return clip;
    }

    // ---- layers, states, transitions ----

    void readLayer(const json& node, std::size_t index) {
        const std::string where = "layer " + std::to_string(index);
        if (!node.is_object()) {
            throw DataError(file_, where, "", "expected an object");
        }
        AnimatorLayer layer;
        // The name is part of each state's path hash, so it must be settled before the states are
        // read. Unnamed layers become Base, Layer1, Layer2 and so on.
        layer.name = index == 0 ? "Base" : "Layer" + std::to_string(index);
        if (node.contains("name")) {
            if (!node["name"].is_string()) {
                throw DataError(file_, where, "name", "expected a text");
            }
            layer.name = node["name"].get<std::string>();
        }
        const std::string at = "layer " + named(layer.name);
        if (node.contains("weight")) {
            try {
                layer.weight =
                    std::clamp(number(node["weight"], at + ": field 'weight'"), 0.f, 1.f);
            } catch (const Skip& s) {
                warn(s.message);
            }
        }
        // The base layer has full weight whatever the file says; Animator::setLayerWeight
        // documents the same rule.
        if (index == 0) {
            layer.weight = 1;
        }
        if (!node.contains("states") || !node["states"].is_array() || node["states"].empty()) {
            throw DataError(file_, at, "states", "expected a list of states");
        }
        for (std::size_t i = 0; i < node["states"].size(); ++i) {
            try {
                layer.states.push_back(readState(node["states"][i], layer, i));
            } catch (const Skip& s) {
                warn(s.message);
            }
        }
        // Skipped states can leave the list empty even though the file had some. A layer needs at
        // least one, since the default falls back to index 0 and the warning below reads the front
        // state.
        if (layer.states.empty()) {
            throw DataError(file_, at, "", "no usable state");
        }
        out_.layers_.push_back(std::move(layer));
        // This reference stays valid for the rest of the call because nothing below adds another
        // layer.
        AnimatorLayer& added = out_.layers_.back();
        const int layerIndex = static_cast<int>(out_.layers_.size()) - 1;
        if (node.contains("default")) {
            const json& d = node["default"];
            const int found =
                d.is_string() ? out_.stateIndex(layerIndex, d.get<std::string>()) : -1;
            if (found < 0) {
                warn(at + ": field 'default': no state " + shownValue(d) + "; starting in " +
                     named(added.states.front().name));
            }
            // An unknown default gives -1, which becomes 0, the first state that was kept and not
            // necessarily the first in the file.
            added.defaultState = std::max(found, 0);
        }
        if (node.contains("transitions")) {
            const json& list = node["transitions"];
            if (!list.is_array()) {
                // The layer is already in the controller at this point, so it stays, without
                // transitions.
                warn(at + ": field 'transitions': expected a list");
                return;
            }
            for (std::size_t i = 0; i < list.size(); ++i) {
                try {
                    addTransition(layerIndex, list[i], at + ", transition " + std::to_string(i));
                } catch (const Skip& s) {
                    warn(s.message);
                }
            }
        }
    }

    // Builds one state; the layer passed in holds the states kept so far and serves for the
    // duplicate check and the hash. Only a missing or repeated name drops the state. Faults in the
    // other fields are logged and leave that field at its earlier value.
    AnimatorState readState(const json& node, const AnimatorLayer& layer, std::size_t index) {
        const std::string layerAt = "layer " + named(layer.name);
        if (!node.is_object() || !node.contains("name") || !node["name"].is_string() ||
            node["name"].get<std::string>().empty()) {
            throw Skip{layerAt + ", state " + std::to_string(index) +
                       ": expected an object with a 'name'"};
        }
        AnimatorState state;
        state.name = node["name"].get<std::string>();
        const std::string where = layerAt + ", state " + named(state.name);
        for (const AnimatorState& other : layer.states) {
            if (other.name == state.name) {
                throw Skip{where + ": defined twice; the first is kept"};
            }
        }
        // Hashes "LayerName.StateName", the text Animator::currentStateHash expects callers to
        // hash, so changing the separator would break their comparisons.
        state.fullPathHash = AnimatorController::hashPath(layer.name + "." + state.name);
        if (node.contains("motion")) {
            try {
                if (!node["motion"].is_string()) {
                    throw Skip{"expected a clip name or \"ATLAS.json#CLIP\""};
                }
                state.clip = motion(node["motion"].get<std::string>());
            } catch (const Skip& s) {
                // The state stays, showing nothing, so transitions to it still work.
                warn(where + ": field 'motion': " + s.message);
            }
        }
        if (state.clip) {
            // Copied from the clip so the state can override 'loop' below without touching the
            // clip, which other states may share.
            state.loop = state.clip->loop;
            state.length = state.clip->length;
        } else {
            state.loop = false;
        }
        if (node.contains("speed")) {
            try {
                state.speed = number(node["speed"], where + ": field 'speed'");
            } catch (const Skip& s) {
                warn(s.message);
            }
        }
        if (node.contains("loop")) {
            if (node["loop"].is_boolean()) {
                state.loop = node["loop"].get<bool>();
            } else {
                warn(where + ": field 'loop': expected true or false");
            }
        }
        if (node.contains("speedParameter")) {
            const json& p = node["speedParameter"];
            const int found = p.is_string() ? out_.parameterIndex(p.get<std::string>()) : -1;
            // The index is tested first, since -1 must not reach the list. A parameter of another
            // type is refused here as firmly as an unknown name.
            if (found < 0 || out_.parameters_[found].type != ParameterType::Float) {
                warn(where + ": field 'speedParameter': no float parameter " + shownValue(p));
            } else {
                state.speedParameter = found;
            }
        }
        if (node.contains("events")) {
            // Comes last on purpose: readEvents needs the clip's marks and the final length and
            // loop setting to judge event times.
            readEvents(node["events"], state, where);
        }
        return state;
    }

    // Turns the event list into times within the state, sorted, with one entry per call. A faulty
    // event is logged and left out without affecting the others.
    void readEvents(const json& list, AnimatorState& state, const std::string& where) const {
        if (!list.is_array()) {
            warn(where + ": field 'events': expected a list");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& e = list[i];
            const std::string at = where + ", event " + std::to_string(i);
            if (!e.is_object() || !e.contains("call") || !e["call"].is_string() ||
                e["call"].get<std::string>().empty()) {
                warn(at + ": expected {\"mark\" or \"time\", \"call\": OPERATION}");
                continue;
            }
            const std::string call = e["call"].get<std::string>();
            if (e.contains("mark")) {
                const std::string mark = e["mark"].is_string() ? e["mark"].get<std::string>() : "";
                bool found = false;
                if (state.clip) {
                    // There is no stop at the first match: a clip with two marks called "step"
                    // gets the call at both times.
                    for (const TimedMark& m : state.clip->marks) {
                        if (m.name == mark) {
                            state.events.push_back({m.time, call});
                            found = true;
                        }
                    }
                }
                if (!found) {
                    warn(at + " (" + call +
                         "): " + (state.clip ? "clip " + named(state.clip->name) : "the state") +
                         " has no mark " + shownValue(e["mark"]));
                }
            } else if (e.contains("time") && e["time"].is_number()) {
                const double t = e["time"].get<double>();
                // A loop never plays past its length, so a later time is refused there but kept
                // for a state that does not loop. With a length of 0.5 s, a looping state accepts
                // 0.5 and drops 0.75, while one that plays once keeps both.
                if (t < 0 || (state.loop && t > state.length)) {
                    warn(at + " (" + call + "): field 'time': " + shownValue(e["time"]) +
                         " is outside the state's " + std::to_string(state.length) + " s");
                    continue;
                }
                state.events.push_back({t, call});
            } else {
                warn(at + " (" + call + "): expected a 'mark' name or a 'time' in seconds");
            }
        }
        // Marks and times may be mixed in any order in the file. The stable sort keeps calls at
        // the same time in file order, and the line below needs the latest event at the back.
        std::stable_sort(state.events.begin(), state.events.end(),
                         [](const StateEvent& a, const StateEvent& b) { return a.time < b.time; });
        // Marks a loop whose last event lies on the seam, where the end of one pass is also the
        // start of the next. With a length of 0.5 s an event at 0.5 sets it and one at 0.25 does
        // not.
        state.eventAtEnd =
            state.loop && !state.events.empty() && state.events.back().time >= state.length;
    }

    // Checks the whole transition before touching the layer, so a Skip from anywhere in here
    // leaves the layer's lists unchanged.
    void addTransition(int layerIndex, const json& node, const std::string& where) {
        AnimatorLayer& layer = out_.layers_[layerIndex];
        if (!node.is_object()) {
            throw Skip{where + ": expected an object"};
        }
        AnimatorTransition t;
        // Resolves a state name to its index in this layer. The word "any" is tested first and
        // gives -1, so in 'from' it means every state, even if one is named "any". In 'to' it is
        // an ordinary name.
        auto stateField = [&](const char* field, bool allowAny) {
            if (!node.contains(field) || !node[field].is_string()) {
                throw Skip{where + ": field '" + field + "': expected a state name" +
                           (allowAny ? " or \"any\"" : "")};
            }
            const std::string name = node[field].get<std::string>();
            if (allowAny && name == "any") {
                return -1;
            }
            const int found = out_.stateIndex(layerIndex, name);
            if (found < 0) {
                throw Skip{where + ": field '" + field + "': no state " + named(name) + " in " +
                           "layer " + named(layer.name)};
            }
            return found;
        };
        t.from = stateField("from", true);
        t.to = stateField("to", false);
        const std::string at = where + " (" +
                               (t.from < 0 ? std::string("any") : layer.states[t.from].name) +
                               " -> " + layer.states[t.to].name + ")";
        if (node.contains("conditions")) {
            const json& list = node["conditions"];
            if (!list.is_array()) {
                throw Skip{at + ": field 'conditions': expected a list"};
            }
            for (std::size_t i = 0; i < list.size(); ++i) {
                // A bad condition throws out of this loop and drops the transition, which would
                // otherwise be kept with fewer tests than the file asks for.
                t.conditions.push_back(
                    readCondition(list[i], at + ", condition " + std::to_string(i)));
            }
        }
        if (node.contains("hasExitTime")) {
            if (!node["hasExitTime"].is_boolean()) {
                throw Skip{at + ": field 'hasExitTime': expected true or false"};
            }
            t.hasExitTime = node["hasExitTime"].get<bool>();
        } else {
            // Giving 'exitTime' is enough to switch the exit time on. An explicit "hasExitTime":
            // false wins over it, though the time is still read and checked.
            t.hasExitTime = node.contains("exitTime");
        }
        if (node.contains("exitTime")) {
            t.exitTime = number(node["exitTime"], at + ": field 'exitTime'");
            if (t.exitTime < 0) {
                throw Skip{at + ": field 'exitTime': expected 0 or more"};
            }
        }
        if (node.contains("duration")) {
            // A negative duration is taken as 0 without a warning; a value that is not a usable
            // number drops the transition.
            t.duration = std::max(0.0f, number(node["duration"], at + ": field 'duration'"));
        }
        if (node.contains("canTransitionToSelf")) {
            if (!node["canTransitionToSelf"].is_boolean()) {
                throw Skip{at + ": field 'canTransitionToSelf': expected true or false"};
            }
            t.canTransitionToSelf = node["canTransitionToSelf"].get<bool>();
        }
        if (t.conditions.empty() && !t.hasExitTime) {
            throw Skip{at + ": has neither conditions nor an exit time, so it would fire on " +
                       "every frame"};
        }
        // The index is the place the transition is about to take, so it must be read before the
        // push. The two copies are made so that nothing is read from t after it is moved.
        const int index = static_cast<int>(layer.transitions.size());
        const bool exit = t.hasExitTime;
        const int from = t.from;
        layer.transitions.push_back(std::move(t));
        // States and the any-state list hold indexes into layer.transitions, which stay right when
        // that vector grows. Each list keeps file order, and its flag turns true once one
        // transition in it has an exit time.
        if (from < 0) {
            layer.anyState.push_back(index);
            layer.anyStateExitTransitions = layer.anyStateExitTransitions || exit;
        } else {
            layer.states[from].transitions.push_back(index);
            layer.states[from].exitTransitions = layer.states[from].exitTransitions || exit;
        }
    }

    // Reads one test and checks that it suits the parameter's type. For example, a float parameter
    // with "greater": 0.5 gives Test::Greater and number 0.5, while an int parameter with
    // "greater": 2 gives the same test with whole 2 and onInt set.
    TransitionCondition readCondition(const json& c, const std::string& where) const {
        using Test = TransitionCondition::Test;
        if (!c.is_object() || !c.contains("parameter") || !c["parameter"].is_string()) {
            throw Skip{where + ": expected {\"parameter\": NAME, ...}"};
        }
        const std::string name = c["parameter"].get<std::string>();
        TransitionCondition cond;
        cond.parameter = out_.parameterIndex(name);
        if (cond.parameter < 0) {
            throw Skip{where + ": no parameter " + named(name)};
        }
        const ParameterType type = out_.parameters_[cond.parameter].type;
        // Greater and Less serve both float and int parameters, so the test alone does not tell
        // whether number or whole holds the limit; this flag does.
        cond.onInt = type == ParameterType::Int;
        const std::string at = where + " (" + name + ")";
        const char* tests[] = {"equals", "notEquals", "greater", "less"};
        const char* given = nullptr;
        // Looks through all four names instead of stopping at the first, so that two tests in one
        // condition are refused and not silently cut to one.
        for (const char* test : tests) {
            if (c.contains(test)) {
                if (given != nullptr) {
                    throw Skip{at + ": give one of 'equals', 'notEquals', 'greater', 'less'"};
                }
                given = test;
            }
        }
        const std::string test = given == nullptr ? "" : given;
        // With no test given, v is bound to the condition itself just to have something to refer
        // to. The cases below check the test's name before they look at v, so it is never read in
        // that state.
        const json& v = given == nullptr ? c : c[given];
        const std::string bad = at + ": a " + typeName(type) + " parameter cannot be tested " +
                                "with " + (test.empty() ? "no test" : named(test));
        switch (type) {
        case ParameterType::Trigger:
            if (!test.empty()) {
                throw Skip{at + ": a trigger is tested by naming it alone"};
            }
            cond.test = Test::TriggerSet;
            break;
        case ParameterType::Bool:
            // Bool parameters accept only "equals"; a wish for "not equal to true" is written as
            // "equals": false, which becomes IsFalse.
            if (test != "equals" || !v.is_boolean()) {
                throw Skip{bad + " (use \"equals\": true or false)"};
            }
            cond.test = v.get<bool>() ? Test::IsTrue : Test::IsFalse;
            break;
        case ParameterType::Float:
            if (test != "greater" && test != "less") {
                throw Skip{bad + " (use \"greater\" or \"less\")"};
            }
            cond.test = test == "greater" ? Test::Greater : Test::Less;
            cond.number = number(v, at + ": field '" + test + "'");
            break;
        case ParameterType::Int:
            if (test.empty()) {
                throw Skip{bad};
            }
            if (!v.is_number_integer()) {
                throw Skip{at + ": field '" + test + "': expected a whole number"};
            }
            cond.whole = v.get<int>();
            cond.test = test == "equals"      ? Test::Equals
                        : test == "notEquals" ? Test::NotEquals
                        : test == "greater"   ? Test::Greater
                                              : Test::Less;
            break;
        }
        return cond;
    }

    AnimatorController& out_;
    std::string file_;
    GameData& data_;
    // Inline clips by name and atlas clips by full reference, in one map. States hold shared
    // pointers to the clips, so these outlive the reader.
    std::map<std::string, std::shared_ptr<const AnimationClip>> clips_;
    // The next free track slot; it only grows, and its final value becomes the controller's track
    // count.
    int nextSlot_ = 0;
};

// The controller is handed out only when reading succeeded, and as const, so those who share it
// cannot change it. An exception drops the half-filled object.
std::shared_ptr<const AnimatorController> AnimatorController::loadAsset(const AssetPath& path) {
    const json doc = parseJson(path.data.folder().read(path.file), path.file);
    auto controller = std::make_shared<AnimatorController>();
    try {
        ControllerReader(*controller, path.file, path.data).read(doc);
    } catch (const DataError&) {
        throw;
    } catch (const std::exception& e) {
        throw DataError(path.file, "", "", e.what());
    }
    return controller;
}

// This is 32-bit FNV-1a: each byte is mixed in with xor before the multiplication, and the product
// wraps modulo 2^32 by design. The result depends on case and is the same on every run; "a" gives
// 3826002220. An empty text gives the starting value, not 0.
std::uint32_t AnimatorController::hashPath(std::string_view fullPath) {
    std::uint32_t h = 2166136261u;
    for (const char c : fullPath) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would change the hash from one platform to another.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

// A null field clears the controller without a message and a value of the wrong kind throws. A
// path that fails to load gives a null controller and a log line, so the object carrying the field
// still loads.
void FieldCodec<Asset<AnimatorController>>::read(const Json& v, Asset<AnimatorController>& out,
                                                 LoadContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
        return;
    }
    if (!v.is_string()) {
        throw DataError("expected a controller path under data/, like \"animators/NAME.json\"");
    }
    const std::string reference = v.get<std::string>();
    std::string error;
    out = ctx.data.assets().load<AnimatorController>(reference, error);
    if (!out) {
        // One line per data folder and path for the life of the process, however many objects name
        // the same broken controller. The root is part of the key so that the same path under
        // another folder is reported too.
        static std::set<std::string> reported;
        if (reported.insert(ctx.data.root().string() + "|" + reference).second) {
            Log::line("animator controller '" + reference + "': " + error +
                      "; the animator stands still");
        }
    }
}

// A linear search, case-sensitive, giving -1 for an unknown name. The reader also calls it while
// the list is still growing, where it finds only the parameters kept so far.
int AnimatorController::parameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Gives -1 for a layer out of range as well as for an unknown name, so callers need a single test.
// During loading it works for a layer only once that layer has been moved into the controller.
int AnimatorController::stateIndex(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        return -1;
    }
    const auto& states = layers_[layer].states;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace bb
