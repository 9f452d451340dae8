/*
 * Mirrors the preference store in static fields that the rest of the game reads. Loading checks
 * each value and keeps it within its range; saving writes back only the language and the sound
 * settings. The World overloads look up the store and pass it to the Prefs overloads, and without
 * a store they only log.
 */
#include "game/progress/SaveSystem.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

namespace bb {

namespace {

// Returns null after logging, so callers just skip their work; the operation name shows in the log
// which call found no store.
Prefs* storeOf(World& world, const char* operation) {
    Prefs* store = world.module<Prefs>();
    if (store == nullptr) {
        Log::line(std::string("SaveSystem.") + operation +
                  ": the world has no preference store; nothing read or written");
    }
    return store;
}

} // namespace

std::string SaveKeys::LevelStars(int level) {
    return std::string(LevelStarsPrefix) + std::to_string(level);
}

std::string SaveKeys::IsLevelActive(int level) {
    return std::string(IsLevelActivePrefix) + std::to_string(level);
}

// Gives loops access to the separately named fields. The pointer leads to the static field itself,
// so writing through it changes the mirror: level 10 gives fields[9], while 0 and 11 give null.
int* SaveSystem::islevelactive(int level) {
    static const std::array<int*, levelCount> fields = {
        &islevelactive_1, &islevelactive_2, &islevelactive_3, &islevelactive_4, &islevelactive_5,
        &islevelactive_6, &islevelactive_7, &islevelactive_8, &islevelactive_9, &islevelactive_10};
    return level >= 1 && level <= levelCount ? fields[static_cast<std::size_t>(level - 1)]
                                             : nullptr;
}

int* SaveSystem::levelstars(int level) {
    static const std::array<int*, levelCount> fields = {
        &levelstars_1, &levelstars_2, &levelstars_3, &levelstars_4, &levelstars_5,
        &levelstars_6, &levelstars_7, &levelstars_8, &levelstars_9, &levelstars_10};
    return level >= 1 && level <= levelCount ? fields[static_cast<std::size_t>(level - 1)]
                                             : nullptr;
}

void SaveSystem::LoadStaticGame(World& world) {
    if (Prefs* store = storeOf(world, "LoadStaticGame")) {
        LoadStaticGame(*store);
    }
}

namespace {

// A hand-edited or damaged store never reaches the game as it is: each value out of its range
// is brought back into it, with one log line naming the key.
int clampedInt(Prefs& store, std::string_view key, int value, int low, int high) {
    // The caller passes the field's current value as the default, so a missing key changes
    // nothing.
    const int read = store.getInt(key, value);
    if (read >= low && read <= high) {
        return read;
    }
    // For stars, 7 becomes 3 and -2 becomes 0. Only the returned value is corrected; the store
    // keeps what it held.
    const int sound = std::clamp(read, low, high);
    Log::line("SaveSystem: " + store.file().string() + ": key \"" + std::string(key) + "\" holds " +
              std::to_string(read) + ", out of " + std::to_string(low) + " to " +
              std::to_string(high) + "; " + std::to_string(sound) + " is used");
    return sound;
}

float clampedDecibels(Prefs& store, std::string_view key, float value) {
    const float read = store.getFloat(key, value);
    // Not-a-number fails both comparisons and so falls through to the correction below, where 6 dB
    // would become 0 and -120 dB would become -80.
    if (read >= SaveSystem::quietestDb && read <= 0.0f) {
        return read;
    }
    // Not a number means nothing sensible was stored: full level, as at a first start.
    const float sound = std::isnan(read) ? 0.0f : std::clamp(read, SaveSystem::quietestDb, 0.0f);
    std::ostringstream line;
    line << "SaveSystem: " << store.file().string() << ": key \"" << key << "\" holds " << read
         << " dB, out of " << SaveSystem::quietestDb << " to 0; " << sound << " is used";
    Log::line(line.str());
    return sound;
}

} // namespace

// The match is exact, including case: "en" is not accepted.
bool SaveSystem::knownLanguage(std::string_view code) {
    // German is the in-level selector's; a store that holds it keeps it.
    return code == "AZ" || code == "EN" || code == "DE" || code == "RU";
}

// Changes only the fields in memory. While the old keys remain in the store, the next
// LoadStaticGame brings the old progress back.
void SaveSystem::ResetProgress() {
    for (int level = 1; level <= levelCount; ++level) {
        *islevelactive(level) = level == 1 ? 1 : 0;
        *levelstars(level) = 0;
    }
}

void SaveSystem::LoadStaticGame(Prefs& store) {
    // The current language is the default, so a first start without the key reads "EN" and passes
    // the check.
    const std::string language = store.getString(SaveKeys::GameLanguage, gamelanguage);
    if (knownLanguage(language)) {
        gamelanguage = language;
    } else {
        // gamelanguage is left untouched here, so the last accepted language stays in use.
        Log::line("SaveSystem: " + store.file().string() + ": key \"GameLanguage\" holds \"" +
                  language + "\", not AZ, EN, DE or RU; \"" + gamelanguage + "\" is used");
    }
    // Kept out of the loop because level 1 has stars in the store but no unlock key.
    levelstars_1 = clampedInt(store, SaveKeys::LevelStars(1), levelstars_1, 0, 3);
    for (int level = 2; level <= levelCount; ++level) {
        // The reference serves twice: it supplies the default for the read and receives the
        // checked result.
        int& stars = *levelstars(level);
        stars = clampedInt(store, SaveKeys::LevelStars(level), stars, 0, 3);
        int& active = *islevelactive(level);
        active = clampedInt(store, SaveKeys::IsLevelActive(level), active, 0, 1);
    }
    soundvolume = clampedDecibels(store, SaveKeys::SoundLevel, soundvolume);
    musicvolume = clampedDecibels(store, SaveKeys::MusicLevel, musicvolume);
    issoundactive = clampedInt(store, SaveKeys::IsSoundActive, issoundactive, 0, 1);
}

void SaveSystem::SaveStaticGame(World& world) {
    if (Prefs* store = storeOf(world, "SaveStaticGame")) {
        SaveStaticGame(*store);
    }
}

void SaveSystem::SaveStaticGame(Prefs& store) {
    store.setString(SaveKeys::GameLanguage, gamelanguage);
    store.setFloat(SaveKeys::SoundLevel, soundvolume);
    store.setFloat(SaveKeys::MusicLevel, musicvolume);
    store.setInt(SaveKeys::IsSoundActive, issoundactive);
    // One flush after the four values, so they go out together.
    store.flush();
}

} // namespace bb
