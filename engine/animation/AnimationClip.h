#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace bb {

class Sprite;

/// What a keyed track of a clip writes on its target object.
enum class AnimatedProperty { Position, Scale, Color, Alpha, Active };

/// Up to four channels: x, y (position, scale); r, g, b, a (colour); one value (alpha,
/// active as 0 or 1).
using KeyValue = std::array<float, 4>;

struct PropertyKey {
    float time = 0;
    KeyValue value{};
};

/// One keyed property of the animated object or of a child of it.
struct PropertyTrack {
    /// Child names from the animated object down; empty for the object itself.
    std::vector<std::string> path;
    std::string pathText;
    AnimatedProperty property = AnimatedProperty::Position;
    /// Values per key: 2 for position and scale, 3 (rgb) or 4 (rgba) for colour, 1 otherwise.
    int channels = 2;
    /// Sorted by time.
    std::vector<PropertyKey> keys;
    /// This track's binding slot in an animator (unique within one controller).
    int slot = 0;

    /// The value at a clip time: linear between keys, held before the first and after the
    /// last; "active" steps (the last key at or before the time).
    KeyValue sample(float time) const;
};

/// A named point of a clip, from an atlas clip's marks.
struct TimedMark {
    std::string name;
    float time = 0;
};

/// Sprite frames and keyed properties over time. Built from an atlas clip, from a clip
/// defined in the controller, or from both.
struct AnimationClip {
    /// The reference or the inline name, for messages.
    std::string name;
    std::vector<std::shared_ptr<const Sprite>> frames;
    float fps = 12;
    bool loop = true;
    /// Seconds; always above 0.
    float length = 1;
    std::vector<TimedMark> marks;
    std::vector<PropertyTrack> tracks;

    /// The frame shown at a time inside the clip (0..length).
    int frameAt(double localTime) const;
};

} // namespace bb
