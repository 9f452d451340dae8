#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiRect.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>

namespace bb {
namespace {

// A canvas of 500 buttons (picture, button, text label below it) in ten panels with canvas
// groups: 1,011 interface objects, every button counting its clicks.
struct Menu {
    std::unique_ptr<World> world;
    UiModule* ui = nullptr;
    std::vector<Vec2> centres;
    int clicks = 0;

    Menu() {
        registerUiComponents();
        Log::setEcho(false);
        const auto dir = std::filesystem::temp_directory_path() /
                         ("bladebow-uibench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        world = std::make_unique<World>(dir);
        auto module = std::make_unique<UiModule>(*world);
        ui = module.get();
        world->addModule(std::move(module));
        GameObject& root = world->createObject("Canvas");
        root.addComponent<Canvas>();
        for (int p = 0; p < 10; ++p) {
            GameObject& panel = world->createObject("Panel", &root);
            UiRect* pr = panel.addComponent<UiRect>();
            pr->anchorMin = {0, 1 - (p + 1) * 0.1f};
            pr->anchorMax = {1, 1 - p * 0.1f};
            pr->sizeDelta = {0, 0};
            panel.addComponent<CanvasGroup>();
            panel.addComponent<Image>();
            for (int b = 0; b < 50; ++b) {
                GameObject& button = world->createObject("Button", &panel);
                UiRect* r = button.addComponent<UiRect>();
                r->anchorMin = r->anchorMax = {(b + 0.5f) / 50, 0.5f};
                r->sizeDelta = {30, 80};
                button.addComponent<Image>();
                button.addComponent<Button>()->onClick.add([this] { ++clicks; });
                GameObject& label = world->createObject("Label", &button);
                UiRect* lr = label.addComponent<UiRect>();
                lr->anchorMin = {0, 0};
                lr->anchorMax = {1, 1};
                lr->sizeDelta = {0, 0};
                label.addComponent<Text>()->setText("Level");
            }
        }
        world->runFrame(1.0f / 60);
        ui->refreshLayout();
        for (const UiNode& n : ui->nodes()) {
            if (n.selectable != nullptr) {
                centres.push_back(n.box.center());
            }
        }
    }
};

Menu& menu() {
    static Menu m;
    return m;
}

// One interface stage with `reports` pointer reports: the mouse wandering over buttons and
// gaps, and a finger tapping buttons. The layout pass of the stage is included; the rate is
// reports per second.
void UiDispatch500(benchmark::State& state) {
    Menu& m = menu();
    const auto reports = static_cast<int>(state.range(0));
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::size_t> pick(0, m.centres.size() - 1);
    bool fingerDown = false;
    for (auto _ : state) {
        for (int i = 0; i < reports; ++i) {
            const Vec2 at = m.centres[pick(rng)];
            if (i % 2 == 0) {
                // Between two buttons half the time: the hit test finds only the panel.
                m.ui->addPointer({UiPointerEvent::mouseId, UiPointerPhase::Move,
                                  at + Vec2{(i % 4 == 0) ? 0.0f : 19.0f, 0}});
            } else {
                m.ui->addPointer({0, fingerDown ? UiPointerPhase::Up : UiPointerPhase::Down, at});
                fingerDown = !fingerDown;
            }
        }
        m.ui->userInterface();
        benchmark::DoNotOptimize(m.ui->dispatchedPointers().data());
    }
    state.SetItemsProcessed(state.iterations() * reports);
    // Seconds per report ("2.5u" is 2.5 microseconds).
    state.counters["per_report"] =
        benchmark::Counter(static_cast<double>(state.iterations() * reports),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(UiDispatch500)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

// The layout pass alone, which every interface stage and every draw runs once.
void UiLayout500(benchmark::State& state) {
    Menu& m = menu();
    for (auto _ : state) {
        m.ui->refreshLayout();
        benchmark::DoNotOptimize(m.ui->nodes().data());
    }
    state.counters["objects"] = static_cast<double>(m.ui->nodes().size());
}
BENCHMARK(UiLayout500)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace bb
