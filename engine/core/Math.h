/*
 * Small float vectors with componentwise sums, differences and scaling, plus the factor for
 * turning degrees into radians.
 */
#pragma once

#include <cmath>

namespace bb {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Exact comparison without tolerance: results that differ by rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    // Euclidean length: (3, 4) gives 5.
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
};

// Multiply an angle by this: 90 degrees gives about 1.5708.
constexpr float degreesToRadians = 3.14159265358979f / 180.0f;

} // namespace bb
