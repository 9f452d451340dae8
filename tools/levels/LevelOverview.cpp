// Draws a whole level map the way the game draws it, small, and marks on it what a designer
// checks at a glance: enemy patrols by kind, the areas that wake them, platform paths, rock
// triggers, levers and what they switch, checkpoints, the hero's start and the finish.
//
//   level_overview LEVEL.tmj OUT.png [PIXELS_PER_TILE]

#include "engine/EngineSetup.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Runner.h"
#include "engine/render/Camera.h"
#include "engine/render/LevelBounds.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Canvas.h"
#include "game/GameComponents.h"
#include "game/enemies/EnemyInsanstiate.h"
#include "game/enemies/Enemy_Archer.h"
#include "game/enemies/Enemy_Snake.h"
#include "game/enemies/Enemy_Swordman.h"
#include "game/level/FallenRock.h"
#include "game/level/Falltherock.h"
#include "game/level/FinishLevelScript.h"
#include "game/level/LevelScenes.h"
#include "game/level/LeverScript.h"
#include "game/level/MovingPlatform.h"
#include "game/level/SavePositionPoint.h"
#include "game/player/PlayerController.h"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace bb {
namespace {

constexpr int defaultTilePixels = 12;
constexpr float lineWidth = 2;

struct Paint {
    Uint8 r, g, b;
};
constexpr Paint swordsmanPaint{235, 60, 50};
constexpr Paint archerPaint{255, 160, 40};
constexpr Paint snakePaint{170, 230, 40};
constexpr Paint otherEnemyPaint{230, 70, 230};
constexpr Paint spawnerPaint{255, 130, 130};
constexpr Paint platformPaint{70, 210, 255};
constexpr Paint rockPaint{210, 130, 70};
constexpr Paint leverPaint{255, 235, 70};
constexpr Paint checkpointPaint{70, 240, 130};
constexpr Paint finishPaint{255, 215, 0};
constexpr Paint heroPaint{255, 255, 255};

/// A folder of its own for the run: the preference store, and the data folder made of links
/// when the map lies outside every data folder. Removed at the end.
struct Scratch {
    fs::path path = fs::temp_directory_path() / ("level-overview-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(path); }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

/// The data folder holding `map` (the nearest folder above it with templates and a layer
/// table) and the map's name inside it.
std::optional<std::pair<fs::path, std::string>> enclosingData(const fs::path& map) {
    for (fs::path dir = map.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / "resources") && fs::exists(dir / "layers.json")) {
            return std::make_pair(dir, fs::relative(map, dir).generic_string());
        }
        if (dir == dir.root_path()) {
            break;
        }
    }
    return std::nullopt;
}

/// A copy made of hard links where the file system allows: the game refuses symbolic links
/// that lead out of its data folder.
void link(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
    if (ec) {
        fs::remove_all(to, ec);
        fs::copy(from, to, fs::copy_options::recursive);
    }
}

/// The game's own data folder with the map added beside its levels (whose tile sets it
/// names as levels/tilesets/...), made of links.
std::pair<fs::path, std::string> linkedData(const fs::path& map, const fs::path& scratch) {
    const fs::path game(BLADEBOW_DATA_DIR);
    const fs::path root = scratch / "data";
    fs::create_directories(root / "levels");
    for (const auto& entry : fs::directory_iterator(game)) {
        if (entry.path().filename() != "levels") {
            link(entry.path(), root / entry.path().filename());
        }
    }
    for (const auto& entry : fs::directory_iterator(game / "levels")) {
        link(entry.path(), root / "levels" / entry.path().filename());
    }
    const std::string name = "levels/" + map.filename().string();
    fs::remove(root / name);
    link(map, root / name);
    return {root, name};
}

/// The map's size in tiles, read before anything is built to size the picture.
bool mapSize(const fs::path& map, int& width, int& height, std::string& error) {
    std::ifstream in(map, std::ios::binary);
    if (!in) {
        error = map.string() + ": cannot open the file";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json doc;
    try {
        doc = parseJson(text, map.string());
    } catch (const DataError& e) {
        error = e.what();
        return false;
    }
    for (auto [field, value] : {std::pair{"width", &width}, std::pair{"height", &height}}) {
        const auto it = doc.find(field);
        if (it == doc.end() || !it->is_number_integer() || it->get<int>() <= 0) {
            error = map.string() + ": field '" + field + "': expected a whole number of tiles";
            return false;
        }
        *value = it->get<int>();
    }
    return true;
}

/// Enemies wait inactive behind their spawners; the overview shows them where they stand.
void wakeEnemies(World& world) {
    for (Enemy_Class* enemy : world.findObjectsOfTypeIncludingInactive<Enemy_Class>()) {
        enemy->gameObject().setActive(true);
    }
}

/// A camera over the whole map in place of the level's own, and no interface drawn over it.
void showWholeMap(World& world, const LevelBounds& bounds) {
    for (Camera* camera : world.findObjectsOfType<Camera>()) {
        camera->gameObject().setActive(false);
    }
    for (Canvas* canvas : world.findObjectsOfType<Canvas>()) {
        canvas->gameObject().setActive(false);
    }
    GameObject& eye = world.createObject("OverviewCamera");
    const Vec2 centre = (bounds.min + bounds.max) * 0.5f;
    eye.transform().setLocalPosition({centre.x, centre.y, 0});
    eye.addComponent<Camera>()->setSize((bounds.max.y - bounds.min.y) / 2);
}

class Marker {
  public:
    Marker(SDL_Renderer* renderer, const View& view) : renderer_(renderer), view_(view) {}

    void line(Vec2 a, Vec2 b, Paint p) {
        paint(p);
        const Vec2 sa = view_.worldToScreen(a);
        const Vec2 sb = view_.worldToScreen(b);
        for (float d = -lineWidth / 2; d <= lineWidth / 2; d += 1) {
            SDL_RenderDrawLineF(renderer_, sa.x, sa.y + d, sb.x, sb.y + d);
            SDL_RenderDrawLineF(renderer_, sa.x + d, sa.y, sb.x + d, sb.y);
        }
    }
    void dot(Vec2 at, Paint p, float pixels = 5) {
        paint(p);
        const Vec2 s = view_.worldToScreen(at);
        const SDL_FRect r{s.x - pixels / 2, s.y - pixels / 2, pixels, pixels};
        SDL_RenderFillRectF(renderer_, &r);
    }
    /// The outline of a box in world units around its centre.
    void box(Vec2 centre, Vec2 size, Paint p) {
        const Vec2 h = size * 0.5f;
        const Vec2 a{centre.x - h.x, centre.y - h.y};
        const Vec2 b{centre.x + h.x, centre.y - h.y};
        const Vec2 c{centre.x + h.x, centre.y + h.y};
        const Vec2 d{centre.x - h.x, centre.y + h.y};
        line(a, b, p);
        line(b, c, p);
        line(c, d, p);
        line(d, a, p);
    }
    /// The trigger area of a component's object, when it has one.
    void area(const Component& owner, Paint p) {
        if (const auto* trigger = owner.gameObject().getComponent<BoxCollider>()) {
            box(owner.transform().position().xy() + trigger->offset(), trigger->size(), p);
        }
    }
    /// A loop of waypoints, walked in order and back to the first.
    void patrol(const std::vector<Ref<GameObject>>& points, Paint p) {
        std::vector<Vec2> at;
        for (const Ref<GameObject>& point : points) {
            if (point) {
                at.push_back(point->transform().position().xy());
            }
        }
        for (std::size_t i = 0; i + 1 < at.size(); ++i) {
            line(at[i], at[i + 1], p);
        }
        if (at.size() > 2) {
            line(at.back(), at.front(), p);
        }
        for (const Vec2 a : at) {
            dot(a, p, 7);
        }
    }

  private:
    void paint(Paint p) { SDL_SetRenderDrawColor(renderer_, p.r, p.g, p.b, 255); }
    SDL_Renderer* renderer_;
    View view_;
};

Paint enemyPaint(const Enemy_Class& enemy) {
    if (dynamic_cast<const Enemy_Swordman*>(&enemy) != nullptr) {
        return swordsmanPaint;
    }
    if (dynamic_cast<const Enemy_Archer*>(&enemy) != nullptr) {
        return archerPaint;
    }
    if (dynamic_cast<const Enemy_Snake*>(&enemy) != nullptr) {
        return snakePaint;
    }
    return otherEnemyPaint;
}

Vec2 at(const Component& c) {
    return c.transform().position().xy();
}

void markEnemies(World& world, Marker& mark) {
    for (EnemyInsanstiate* spawner : world.findObjectsOfType<EnemyInsanstiate>()) {
        mark.area(*spawner, spawnerPaint);
    }
    for (Enemy_Class* enemy : world.findObjectsOfType<Enemy_Class>()) {
        if (const auto* walker = dynamic_cast<const PatrolEnemy*>(enemy)) {
            mark.patrol(walker->points, enemyPaint(*enemy));
        }
        mark.dot(at(*enemy) + Vec2{0, 0.5f}, enemyPaint(*enemy), 9);
    }
}

void markTerrain(World& world, Marker& mark) {
    for (MovingPlatform* platform : world.findObjectsOfTypeIncludingInactive<MovingPlatform>()) {
        mark.patrol(platform->points, platformPaint);
    }
    for (Falltherock* trigger : world.findObjectsOfType<Falltherock>()) {
        mark.area(*trigger, rockPaint);
        if (trigger->fallrock) {
            mark.line(at(*trigger), at(*trigger->fallrock), rockPaint);
        }
    }
    for (LeverScript* lever : world.findObjectsOfType<LeverScript>()) {
        if (lever->target) {
            mark.line(at(*lever) + Vec2{0, 0.5f}, lever->target->transform().position().xy(),
                      leverPaint);
            mark.dot(lever->target->transform().position().xy(), leverPaint, 9);
        }
    }
}

void markRoute(World& world, Marker& mark) {
    for (SavePositionPoint* checkpoint : world.findObjectsOfType<SavePositionPoint>()) {
        mark.area(*checkpoint, checkpointPaint);
    }
    for (FinishLevelScript* finish : world.findObjectsOfType<FinishLevelScript>()) {
        mark.area(*finish, finishPaint);
    }
    if (PlayerController* hero = world.findObjectOfType<PlayerController>()) {
        mark.box(at(*hero) + Vec2{0, 0.9f}, {1.2f, 2}, heroPaint);
    }
}

int drawOverview(const fs::path& map, const fs::path& out, int tilePixels) {
    int width = 0;
    int height = 0;
    std::string error;
    if (!mapSize(map, width, height, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    Scratch scratch;
    const fs::path whole = fs::absolute(map).lexically_normal();
    const auto enclosing = enclosingData(whole);
    const auto [root, name] = enclosing ? *enclosing : linkedData(whole, scratch.path);
    registerEngineComponents();
    registerGameComponents();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width * tilePixels, height * tilePixels,
                                                         32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (renderer == nullptr) {
        std::cerr << "cannot make a picture of " << width * tilePixels << " x "
                  << height * tilePixels << " pixels: " << SDL_GetError() << "\n";
        return 1;
    }
    int status = 0;
    {
        World world(root, 1);
        RunOptions options;
        options.headless = true;
        options.userDir = (scratch.path / "user").string();
        installEngineModules(world, options, nullptr);
        auto render = std::make_unique<RenderModule>(world, renderer);
        render->setPositionHook(drawnPosition);
        RenderModule& drawing = *render;
        world.addModule(std::move(render));
        addLevelSceneLoader(world);
        const LevelBounds* bounds = nullptr;
        if (!world.loadSceneFile(name, error)) {
            status = 1;
        } else if ((bounds = world.findObjectOfType<LevelBounds>()) == nullptr) {
            error = map.string() + ": the level has no bounds";
            status = 1;
        } else {
            wakeEnemies(world);
            showWholeMap(world, *bounds);
            // The sheets decode beside the load; until they are in, a frame is drawn plain.
            while (Picture::decodesInFlight() > 0) {
                std::this_thread::yield();
            }
            world.runFrame(1.0f / Runner::defaultFps);
            Marker mark(renderer, drawing.view());
            markTerrain(world, mark);
            markEnemies(world, mark);
            markRoute(world, mark);
            if (!saveScreenshot(renderer, out.string(), error)) {
                status = 1;
            }
        }
    }
    if (status != 0) {
        std::cerr << error << "\n";
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    return status;
}

} // namespace
} // namespace bb

int main(int argc, char** argv) {
    const int tilePixels = argc == 4 ? std::atoi(argv[3]) : bb::defaultTilePixels;
    if ((argc != 3 && argc != 4) || tilePixels < 2 || tilePixels > 96) {
        std::cerr << "usage: level_overview LEVEL.tmj OUT.png [PIXELS_PER_TILE, 2 to 96, default "
                  << bb::defaultTilePixels << "]\n";
        return 64;
    }
    return bb::drawOverview(argv[1], argv[2], tilePixels);
}
