/*
 * Builds Json snapshots of a running World for two outputs, the headless report and the trace,
 * both hooked up in addGameReport. Each section has its own helper, which looks its objects up in
 * the world at the time of the call, so nothing is kept from one call to the next. The hero,
 * camera, menu, story, audio and language entries become null when their object is not in the
 * world, which keeps the keys present for a reader. The level section is built in two steps whose
 * order matters: levelReport creates it, then addFinishReport adds to it.
 */
#include "game/GameReport.h"

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioStream.h"
#include "engine/l10n/Localisation.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Runner.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/audio/MusicManager.h"
#include "game/audio/MusicPlayer.h"
#include "game/enemies/Enemy_Class.h"
#include "game/enemies/Enemy_Div.h"
#include "game/level/Chest_Behaviour.h"
#include "game/level/FinishLevelScript.h"
#include "game/menus/MainMenuControl.h"
#include "game/menus/StoryControlScript.h"
#include "game/player/PlayerController.h"
#include "game/progress/LevelManager.h"
#include "game/progress/SaveSystem.h"

namespace bb {

namespace {

Json vec3(Vec3 v) {
    return Json::array({v.x, v.y, v.z});
}

// Health is given for both forms whichever is active, and "form" is a plain either-or: when the
// swordsman is not active the hero counts as the archer.
Json heroReport(PlayerController& hero) {
    const Transform& t = hero.transform();
    Vec2 velocity{};
    // Stays zero when the hero has no RigidBody, so "velocity" is an array of two numbers in
    // either case.
    if (auto* body = hero.gameObject().getComponent<RigidBody>()) {
        velocity = body->velocity();
    }
    // The score is a static of PlayerController, so it belongs to the class and not to this hero
    // object.
    return {{"position", vec3(t.position())},
            {"scale", vec3(t.localScale())},
            {"velocity", Json::array({velocity.x, velocity.y})},
            {"isGrounded", hero.grounded()},
            {"SwordmanHealth", hero.SwordmanHealth},
            {"ArchermanHealth", hero.ArchermanHealth},
            {"score", PlayerController::score},
            {"isdead", hero.death_state()},
            {"form", hero.swordsmanActive() ? "swordsman" : "archer"}};
}

// Every enemy, asleep behind its spawner or not.
Json enemiesReport(World& world) {
    Json list = Json::array();
    for (Enemy_Class* enemy : world.findObjectsOfTypeIncludingInactive<Enemy_Class>()) {
        const Vec3 at = enemy->transform().position();
        // An enemy without a registered type gets an empty "kind" instead of a null dereference.
        Json entry{{"kind", enemy->type() != nullptr ? enemy->type()->name : ""},
                   {"name", enemy->gameObject().name()},
                   {"active", enemy->gameObject().activeInHierarchy()},
                   {"position", Json::array({at.x, at.y})},
                   {"health", enemy->health},
                   {"isdead", enemy->death_state()}};
        // Only an Enemy_Div, or a class derived from it, passes this cast. The two attack keys are
        // missing from the entries of other enemies, so a reader has to test for them first.
        if (const auto* boss = dynamic_cast<const Enemy_Div*>(enemy)) {
            entry["islegattackactivated"] = boss->islegattackactivated;
            entry["isbatonattackactivated"] = boss->isbatonattackactivated;
        }
        list.push_back(std::move(entry));
    }
    return list;
}

// Coins still to take, the revive point the hero would come back at, and every chest.
Json levelReport(World& world) {
    // Remains null when there is no Prefs module or no revive point has been saved, which a reader
    // can tell apart from a point at [0, 0].
    Json checkpoint = nullptr;
    if (Prefs* prefs = world.module<Prefs>();
        prefs != nullptr && prefs->hasKey(SaveKeys::PlayerPosX)) {
        // The X key alone decides whether a point exists; a Y that was never saved reads as 0.
        checkpoint = Json::array(
            {prefs->getFloat(SaveKeys::PlayerPosX, 0), prefs->getFloat(SaveKeys::PlayerPosY, 0)});
    }
    Json chests = Json::array();
    for (Chest_Behaviour* chest : world.findObjectsOfTypeIncludingInactive<Chest_Behaviour>()) {
        chests.push_back({{"name", chest->gameObject().name()},
                          {"state", Chest_Behaviour::name(chest->current)},
                          {"opened", chest->opened()}});
    }
    return {{"coins", world.findWithTag("Coin").size()},
            {"checkpoint", checkpoint},
            {"chests", chests}};
}

// The pause menu is up and the clock stands still; the report and the trace agree on it.
bool paused(World& world) {
    // Both conditions must hold: a time scale of 0 without the panel is not a pause, nor is the
    // panel with a running clock. The comparison is exact, so slow motion at 0.01 does not count
    // either.
    return world.time().timeScale() == 0 && world.find("PausePanel") != nullptr;
}

// Returns the empty string for a missing object, for one with no Text on it or below it, and for a
// text that is empty, so the caller cannot tell these cases apart.
std::string textOf(World& world, const char* name) {
    GameObject* object = world.find(name);
    Text* text = object != nullptr ? object->getComponentInChildren<Text>() : nullptr;
    return text != nullptr ? text->text() : std::string();
}

// Adds to the level section rather than replacing it: other parts of the level report there.
void addFinishReport(World& world, Json& report) {
    // In a scene without a finish the section is left untouched, and the four keys below do not
    // appear in it.
    auto* finish = world.findObjectOfType<FinishLevelScript>();
    if (finish == nullptr) {
        return;
    }
    // Held by reference so that the writes land in the report itself. An entry that is absent or
    // not an object is replaced by an empty object first, because keys can only be added to one.
    Json& level = report["level"];
    if (!level.is_object()) {
        level = Json::object();
    }
    level["finished"] = finish->finished();
    // Null until the level is finished, which keeps "not finished yet" apart from a finish with 0
    // stars.
    level["stars"] = finish->finished() ? Json(finish->stars()) : Json(nullptr);
    level["coin_line"] = textOf(world, "ColledCoinsStatistics");
    level["enemy_line"] = textOf(world, "KilledEnemiesStatistics");
}

Json menuReport(World& world) {
    auto* menu = world.findObjectOfType<MainMenuControl>();
    if (menu == nullptr) {
        return nullptr;
    }
    Json buttons = Json::array();
    // Inactive buttons are searched too, so the list does not depend on which view of the menu is
    // showing.
    for (LevelManager* level : world.findObjectsOfTypeIncludingInactive<LevelManager>()) {
        buttons.push_back({{"levelnum", level->levelnum},
                           {"locked", level->isClosed},
                           {"stars", level->starnumbers}});
    }
    return {{"view", std::string(menu->view())},
            {"buttons", buttons},
            {"opening", world.find("Opening") != nullptr}};
}

// The page on show in the story or the end scene: 1 to 3, 0 before the first.
Json storyReport(World& world) {
    auto* story = world.findObjectOfType<StoryControlScript>();
    return story != nullptr ? Json{{"page", story->page()}} : Json(nullptr);
}

// The music emitter: its track, the level its fades give it, the fade running, whether it
// sounds, and the focus fade over it. Null before the first music request.
Json musicReport(World& world) {
    // MusicManager::mp is static and shared by all worlds of the process. A player that lives in
    // another world is treated as no music here.
    MusicPlayer* player = MusicManager::mp.get();
    if (player == nullptr || &player->world() != &world) {
        return nullptr;
    }
    AudioSource* source = player->source();
    // Settled once up front, because the name may only be read through a clip that exists.
    const bool hasClip = source != nullptr && source->clip();
    // "volume" and "focus" are separate factors, and the source gets their product: a volume of
    // 0.8 at a focus of 0.5 means the source is set to 0.4.
    return {{"clip", hasClip ? Json(source->clip()->name()) : Json(nullptr)},
            {"volume", player->level()},
            {"status", MusicPlayer::statusName(player->status)},
            {"playing", source != nullptr && source->isPlaying()},
            {"focus", player->focusLevel()}};
}

// The mixer's exposed levels and the listener, as the settings and the finish leave them, the
// music, and the tracks being decoded as they play.
Json audioReport(World& world) {
    auto* audio = world.module<AudioModule>();
    if (audio == nullptr) {
        return nullptr;
    }
    // Preset to 0 so that a level getFloat leaves unset is still reported as a defined number.
    float music = 0;
    float sounds = 0;
    audio->mixer().getFloat("volMusic", music);
    audio->mixer().getFloat("volSounds", sounds);
    return {{"volMusic", music},
            {"volSounds", sounds},
            {"listener", audio->mixer().listenerVolume()},
            {"music", musicReport(world)},
            {"streams", AudioStream::alive()}};
}

} // namespace

// Uses the interpolated position, so the result can differ from transform().position(), which the
// report sections use.
Json drawnAt(GameObject& object, World& world) {
    const Vec3 at = drawnPosition(object, world.time().interpolation());
    return Json::array({at.x, at.y});
}

void addGameReport(Runner& runner) {
    // Neither callback captures anything: hero and camera are searched for again on each call, so
    // no pointer outlives a scene change.
    runner.addReportSection([](World& world, Json& report) {
        auto* hero = world.findObjectOfType<PlayerController>();
        report["hero"] = hero != nullptr ? heroReport(*hero) : Json(nullptr);
        Camera* camera = Camera::main(world);
        report["camera"] = camera != nullptr
                               ? Json{{"position", vec3(camera->transform().position())}}
                               : Json(nullptr);
        report["enemies"] = enemiesReport(world);
        // Assigns the whole "level" entry, so it has to run before addFinishReport; the other way
        // round the finish keys would be lost.
        report["level"] = levelReport(world);
        report["paused"] = paused(world);
        report["time_scale"] = world.time().timeScale();
        const auto request = world.lastSceneRequest();
        report["scene_load_requested"] = request ? Json(*request) : Json(nullptr);
        addFinishReport(world, report);
        report["menu"] = menuReport(world);
        report["story"] = storyReport(world);
        report["audio"] = audioReport(world);
        const Localisation* texts = Localisation::of(world);
        report["language"] = texts != nullptr ? Json(texts->language()) : Json(nullptr);
    });
    // The trace line is a small subset of the report, with positions as drawn and in two
    // coordinates. It shares paused() and audioReport() with the report, so the two agree on those
    // values.
    runner.addTraceSection([](World& world, Json& line) {
        line["paused"] = paused(world);
        auto* hero = world.findObjectOfType<PlayerController>();
        line["hero"] = hero != nullptr ? drawnAt(hero->gameObject(), world) : Json(nullptr);
        Camera* camera = Camera::main(world);
        line["camera"] = camera != nullptr ? drawnAt(camera->gameObject(), world) : Json(nullptr);
        line["audio"] = audioReport(world);
    });
}

} // namespace bb
