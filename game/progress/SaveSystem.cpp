#include "game/progress/SaveSystem.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"

#include <array>

namespace bb {

namespace {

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

void SaveSystem::LoadStaticGame(Prefs& store) {
    gamelanguage = store.getString(SaveKeys::GameLanguage, gamelanguage);
    levelstars_1 = store.getInt(SaveKeys::LevelStars(1), levelstars_1);
    for (int level = 2; level <= levelCount; ++level) {
        int& stars = *levelstars(level);
        stars = store.getInt(SaveKeys::LevelStars(level), stars);
        int& active = *islevelactive(level);
        active = store.getInt(SaveKeys::IsLevelActive(level), active);
    }
    soundvolume = store.getFloat(SaveKeys::SoundLevel, soundvolume);
    musicvolume = store.getFloat(SaveKeys::MusicLevel, musicvolume);
    issoundactive = store.getInt(SaveKeys::IsSoundActive, issoundactive);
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
    store.flush();
}

} // namespace bb
