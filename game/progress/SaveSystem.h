#pragma once

#include "engine/core/Component.h"

#include <string>
#include <string_view>

namespace bb {

class Prefs;
class World;

/// Every key the game keeps in the preference store. Saved files depend on these names.
struct SaveKeys {
    static constexpr std::string_view GameLanguage = "GameLanguage";
    /// "LevelStars_" + level (1 to 10); stars 0 to 3 of the latest finish.
    static constexpr std::string_view LevelStarsPrefix = "LevelStars_";
    /// "IsLevelActive_" + level (2 to 10); 1 once unlocked. Level 1 has no key.
    static constexpr std::string_view IsLevelActivePrefix = "IsLevelActive_";
    static constexpr std::string_view SoundLevel = "SoundLevel";
    static constexpr std::string_view MusicLevel = "MusicLevel";
    static constexpr std::string_view IsSoundActive = "IsSoundActive";
    /// The in-level language selector's own choice, apart from GameLanguage.
    static constexpr std::string_view HudLanguage = "HUDLANG";
    /// The hero's revive point: position (y already raised by 3) and scale.
    static constexpr std::string_view PlayerPosX = "player_posx";
    static constexpr std::string_view PlayerPosY = "player_posy";
    static constexpr std::string_view PlayerPosZ = "player_posz";
    static constexpr std::string_view PlayerScaleX = "player_scalex";
    static constexpr std::string_view PlayerScaleY = "player_scaley";
    static constexpr std::string_view PlayerScaleZ = "player_scalez";
    static constexpr std::string_view PlayAnim = "PlayAnim";
    /// Reserved: nothing writes it.
    static constexpr std::string_view GameOpened = "GameOpened";

    static std::string LevelStars(int level);
    static std::string IsLevelActive(int level);
};

/// In-memory mirror of the saved language, level unlocks and stars, and sound settings.
/// Everything that matters is static; the values hold their defaults until the first
/// LoadStaticGame of the run.
class SaveSystem : public Component {
  public:
    static constexpr int levelCount = 10;

    /// "AZ", "EN" or "RU" (the main menu's choices), or "DE" when the store holds it.
    static inline std::string gamelanguage = "EN";
    /// Level 1 is always open and is never read from or written to the store.
    static inline int islevelactive_1 = 1;
    static inline int levelstars_1 = 0;
    static inline int islevelactive_2 = 0;
    static inline int levelstars_2 = 0;
    static inline int islevelactive_3 = 0;
    static inline int levelstars_3 = 0;
    static inline int islevelactive_4 = 0;
    static inline int levelstars_4 = 0;
    static inline int islevelactive_5 = 0;
    static inline int levelstars_5 = 0;
    static inline int islevelactive_6 = 0;
    static inline int levelstars_6 = 0;
    static inline int islevelactive_7 = 0;
    static inline int levelstars_7 = 0;
    static inline int islevelactive_8 = 0;
    static inline int levelstars_8 = 0;
    static inline int islevelactive_9 = 0;
    static inline int levelstars_9 = 0;
    static inline int islevelactive_10 = 0;
    static inline int levelstars_10 = 0;
    /// 1 = listener volume 1, 0 = muted. An int, as the store keeps it.
    static inline int issoundactive = 1;
    /// Decibels for the mixer's "volMusic"; 0 is full level.
    static inline float musicvolume = 0.0f;
    /// Decibels for the mixer's "volSounds"; 0 is full level.
    static inline float soundvolume = 0.0f;

    /// Reads every mirrored key into its field, each field's current value being the
    /// default for its key, so a missing key leaves the field as it is.
    static void LoadStaticGame(World& world);
    static void LoadStaticGame(Prefs& store);
    /// Writes the language and the sound settings (never the levels) and flushes the store.
    static void SaveStaticGame(World& world);
    static void SaveStaticGame(Prefs& store);

    /// Back to a first start's progress (levels and stars); the sound and language stay.
    static void ResetProgress();
    /// "AZ", "EN", "DE" or "RU".
    static bool knownLanguage(std::string_view code);
    /// The bottom of the level sliders: silent, as the mixer is at or below -80 dB.
    static constexpr float quietestDb = -80.0f;

    /// The unlock flag (1 to 10) or star count (1 to 10) field of a level; null outside.
    static int* islevelactive(int level);
    static int* levelstars(int level);
};

} // namespace bb
