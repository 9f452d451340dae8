#pragma once

#include "engine/core/FieldCodec.h"

#include <optional>
#include <string>
#include <string_view>

namespace bb {

/// The in-level language selector's positions, in the order it steps through them.
enum class LanguageID { AZ = 0, EN = 1, DE = 2, RU = 3 };

constexpr int languageIdCount = 4;

/// "AZ", "EN", "DE" or "RU".
std::string_view languageCode(LanguageID id);
/// The position of a code; none for a string that is not one of the four.
std::optional<LanguageID> languageNamed(std::string_view code);

/// A position in data: its code ("AZ", "EN", "DE", "RU").
template <> struct FieldCodec<LanguageID> {
    static constexpr FieldKind kind = FieldKind::Text;
    static void read(const Json& v, LanguageID& out, LoadContext&);
};

} // namespace bb
