/*
 * Converts between language positions and their two-letter codes through one table, and reads a
 * position from data.
 */
#include "game/localisation/LanguageID.h"

#include "engine/core/DataFolder.h"

#include <array>

namespace bb {

namespace {
// Indexed by the enum's values, so the order must match LanguageID: DE is 2 and codes[2] is "DE".
constexpr std::array<std::string_view, languageIdCount> codes = {"AZ", "EN", "DE", "RU"};
} // namespace

std::string_view languageCode(LanguageID id) {
    return codes[static_cast<std::size_t>(id)];
}

std::optional<LanguageID> languageNamed(std::string_view code) {
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == code) {
            return static_cast<LanguageID>(i);
        }
    }
    return std::nullopt;
}

void FieldCodec<LanguageID>::read(const Json& v, LanguageID& out, LoadContext&) {
    const auto id = v.is_string() ? languageNamed(v.get<std::string>()) : std::nullopt;
    // Thrown before out is written, so a bad value leaves the field unchanged.
    if (!id) {
        throw DataError("expected \"AZ\", \"EN\", \"DE\" or \"RU\"");
    }
    out = *id;
}

} // namespace bb
