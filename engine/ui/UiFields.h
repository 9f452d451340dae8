#pragma once

#include "engine/core/FieldCodec.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace bb {

/// A point of the parent's rectangle as fractions of its size, (0, 0) bottom left to (1, 1)
/// top right. Data form [x, y], each from 0 to 1.
struct UiFraction {
    float x = 0.5f, y = 0.5f;
    constexpr bool operator==(const UiFraction&) const = default;
};

template <> struct FieldCodec<UiFraction> {
    static void read(const Json& v, UiFraction& out, LoadContext&) {
        const bool ok = v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() &&
                        v[0].get<float>() >= 0 && v[0].get<float>() <= 1 &&
                        v[1].get<float>() >= 0 && v[1].get<float>() <= 1;
        if (!ok) {
            throw DataError("expected [x, y], each from 0 to 1");
        }
        out = {v[0].get<float>(), v[1].get<float>()};
    }
};

/// A number from 0 to 1 in data (an alpha, a fill, a blend).
struct UiUnit {
    float value = 1;
};

template <> struct FieldCodec<UiUnit> {
    static void read(const Json& v, UiUnit& out, LoadContext&) {
        if (!v.is_number() || v.get<float>() < 0 || v.get<float>() > 1) {
            throw DataError("expected a number from 0 to 1");
        }
        out.value = v.get<float>();
    }
};

/// A whole number above 0 in data (a font size).
struct UiPositive {
    int value = 1;
};

template <> struct FieldCodec<UiPositive> {
    static void read(const Json& v, UiPositive& out, LoadContext&) {
        if (!v.is_number_integer() || v.get<int>() <= 0) {
            throw DataError("expected a whole number above 0");
        }
        out.value = v.get<int>();
    }
};

/// Reads one of a fixed set of names into an enumeration; the error lists the names.
template <class E>
void readUiChoice(const Json& v, E& out, std::initializer_list<std::pair<const char*, E>> names) {
    if (v.is_string()) {
        for (const auto& [name, value] : names) {
            if (v.get<std::string>() == name) {
                out = value;
                return;
            }
        }
    }
    std::string list;
    for (const auto& [name, value] : names) {
        list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    }
    throw DataError("expected one of " + list);
}

} // namespace bb
