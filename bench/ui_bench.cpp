// Costs of the UI layer: building the quads of a game screen each frame, finding the widget under
// a press, and drawing the screen with the UI pass (offscreen, Mesa's software rasteriser).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "allocation_counter.h"
#include "framework/ui/ui_manager.h"
#include "headless_game.h"
#include "interface/game_ui.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/render/ui_mesh_builder.h"
#include "platform/render/ui_renderer.h"
#include "platform/render/window.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_raycaster.h"

namespace {

using platform::GameObject;
using platform::Vec2;

GameObject& Widget(GameObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject& object = parent.CreateChild(name);
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.SetAnchor(anchor);
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return object;
}

platform::Text& Label(GameObject& parent, const char* value, float size) {
    GameObject& object = parent.CreateChild("Label");
    object.AddComponent<platform::RectTransform>().Stretch();
    auto& text = object.AddComponent<platform::Text>();
    text.text = value;
    text.fontSize = size;
    return text;
}

/// The game screen `copies` times over: money and backpack counters, the radiation bar with its
/// readout, a warning text, three upgrade rows of button, price and level, a settings panel, the
/// death overlay (transparent) and the joystick, held. One copy is 71 quads: 12 shapes and 59
/// glyphs; copies overlap, so ten of them also draw each pixel about ten times.
void BuildGameScreen(platform::Scene& scene, int copies) {
    GameObject& root = scene.CreateObject("Canvas");
    root.AddComponent<platform::Canvas>();
    for (int copy = 0; copy < copies; ++copy) {
        GameObject& screen = root.CreateChild("GameUI");
        screen.AddComponent<platform::RectTransform>().Stretch();
        const Vec2 shift(static_cast<float>(copy % 4) * 4.0f, static_cast<float>(copy / 4) * 4.0f);
        GameObject& money = Widget(screen, "Money", {0, 1}, Vec2(150, -50) + shift, {240, 60});
        money.AddComponent<platform::Image>().sprite = "rounded";
        Label(money, "12500", 40);
        GameObject& bag = Widget(screen, "Bag", {0, 1}, Vec2(150, -120) + shift, {240, 60});
        bag.AddComponent<platform::Image>().sprite = "rounded";
        Label(bag, "12/50", 40);
        GameObject& bar = Widget(screen, "Bar", {0.5f, 1}, Vec2(0, -40) + shift, {500, 40});
        bar.AddComponent<platform::Image>().sprite = "bar";
        auto& fill =
            Widget(bar, "Fill", {0.5f, 0.5f}, {}, {500, 40}).AddComponent<platform::Image>();
        fill.sprite = "bar";
        fill.fillMethod = platform::FillMethod::Horizontal;
        fill.fillAmount = 0.6f;
        Label(Widget(bar, "Dose", {0.5f, 0}, {0, -30}, {200, 40}), "6.0", 32);
        Label(Widget(screen, "Warning", {0.5f, 0.5f}, Vec2(0, 200) + shift, {800, 60}),
              "RADIATION IS HIGH!", 44);
        GameObject& menu = Widget(screen, "Upgrades", {1, 0.5f}, Vec2(-200, 0) + shift, {360, 420});
        menu.AddComponent<platform::Image>().sprite = "rounded";
        for (int row = 0; row < 3; ++row) {
            GameObject& line = Widget(menu, "Row", {0.5f, 1},
                                      {0, -70.0f - 120.0f * static_cast<float>(row)}, {320, 100});
            line.AddComponent<platform::Image>().sprite = "rounded";
            line.AddComponent<platform::Button>();
            Label(Widget(line, "Cost", {0.25f, 0.5f}, {}, {140, 80}), "1500", 36);
            Label(Widget(line, "Level", {0.75f, 0.5f}, {}, {140, 80}), "LEVEL 4", 30);
        }
        GameObject& settings = Widget(screen, "Settings", {1, 1}, Vec2(-60, -60) + shift, {80, 80});
        settings.AddComponent<platform::Image>().sprite = "circle";
        settings.AddComponent<platform::Button>();
        Widget(settings, "Off", {0.5f, 0.5f}, {}, {80, 80}).AddComponent<platform::Image>().sprite =
            "ring";
        GameObject& die = screen.CreateChild("DieFx");
        die.AddComponent<platform::RectTransform>().Stretch();
        die.AddComponent<platform::Image>().Alpha(0.0f);
        GameObject& zone = screen.CreateChild("Joystick");
        auto& zoneRect = zone.AddComponent<platform::RectTransform>();
        zoneRect.Stretch();
        zoneRect.anchorMax = {1, 0.5f};
        auto& joystick = zone.AddComponent<platform::Joystick>();
        GameObject& base = Widget(zone, "Base", {0, 0}, {}, {180, 180});
        base.AddComponent<platform::Image>().sprite = "ring";
        GameObject& knob = Widget(base, "Knob", {0.5f, 0.5f}, {}, {80, 80});
        knob.AddComponent<platform::Image>().sprite = "circle";
        joystick.background = base.GetComponent<platform::RectTransform>();
        joystick.handle = knob.GetComponent<platform::RectTransform>();
    }
}

/// An engine with the game screen loaded and the joystick held.
struct ScreenSetup {
    platform::Engine engine;
    platform::Input input{engine};

    explicit ScreenSetup(int copies) {
        engine.LoadScene([copies](platform::Scene& scene) { BuildGameScreen(scene, copies); });
        input.PointerDown({300, 200});
        input.PointerMove({350, 230});
    }
};

void BM_UiMeshBuild(benchmark::State& state) {
    ScreenSetup setup(static_cast<int>(state.range(0)));
    platform::UiMeshBuilder builder(platform::FontAtlas::Shared());
    for (auto _ : state) {
        builder.Build(setup.engine, setup.engine.Screen());
        benchmark::DoNotOptimize(builder.Vertices().data());
    }
    state.counters["quads"] = static_cast<double>(builder.QuadCount());
}
BENCHMARK(BM_UiMeshBuild)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_UiRaycast(benchmark::State& state) {
    ScreenSetup setup(static_cast<int>(state.range(0)));
    platform::UiRaycaster raycaster;
    const Vec2 onButton(1080, 290);  // the first upgrade row
    for (auto _ : state) {
        const platform::UiHit hit =
            raycaster.Raycast(setup.engine, setup.engine.Screen(), onButton);
        benchmark::DoNotOptimize(hit.component);
    }
}
BENCHMARK(BM_UiRaycast)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_UiDraw(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ScreenSetup setup(static_cast<int>(state.range(0)));
    std::unique_ptr<platform::Window> window;
    try {
        window = std::make_unique<platform::Window>(
            setup.engine, platform::WindowOptions{"ui bench", 1280, 720, false, false});
    } catch (const platform::WindowError& error) {
        state.SkipWithError(error.what());
        return;
    }
    {
        platform::UiRenderer renderer(setup.engine);
        for (auto _ : state) {
            renderer.Draw(1280, 720);
            glFinish();  // count the rasterising, not only the queueing
        }
        state.counters["quads"] = static_cast<double>(renderer.LastQuadCount());
        state.counters["drawCalls"] = renderer.LastDrawCalls();
    }
}
BENCHMARK(BM_UiDraw)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

/// The UI pass of the real level's game screen with the upgrade menu open (the counters, the
/// bar, the settings panel, the menu's three rows), drawn offscreen at 1280 x 720: the quads
/// built and drawn every frame, with the heap allocations they make. With argument 1 the money
/// counter ticks every frame (same length), as coins come in.
void BM_GameScreenUi(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    bench_support::HeadlessGame game;
    platform::Engine& engine = game.GetEngine();
    std::unique_ptr<platform::Window> window;
    try {
        window = std::make_unique<platform::Window>(
            engine, platform::WindowOptions{"game screen bench", 1280, 720, false, false});
    } catch (const platform::WindowError& error) {
        state.SkipWithError(error.what());
        return;
    }
    Vennor::UIManager::GetUIScreen<GameUI>().OpenUpgradeMenu();
    platform::Text* money = engine.GetScene()
                                .Find("Canvas/GameUI/Panel/MoneyCounter/Value")
                                ->GetComponent<platform::Text>();
    money->text = "1000";
    const bool ticking = state.range(0) != 0;
    std::size_t allocations = 0;
    {
        platform::UiRenderer renderer(engine);
        renderer.Draw(1280, 720);  // the first draw makes the OpenGL objects and sets the texts
        int frame = 0;
        for (auto _ : state) {
            if (ticking) money->text[3] = static_cast<char>('0' + frame++ % 10);
            test_support::AllocationCounter counter;
            renderer.Draw(1280, 720);
            allocations += counter.Count();
            glFinish();
        }
        state.counters["quads"] = static_cast<double>(renderer.LastQuadCount());
        state.counters["drawCalls"] = renderer.LastDrawCalls();
        state.counters["allocsPerFrame"] =
            static_cast<double>(allocations) / static_cast<double>(state.iterations());
    }
}
BENCHMARK(BM_GameScreenUi)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FontAtlasBuild(benchmark::State& state) {
    for (auto _ : state) {
        platform::FontAtlas atlas(platform::FontAtlas::kRegularPath,
                                  platform::FontAtlas::kBoldPath);
        benchmark::DoNotOptimize(atlas.Pixels().data());
    }
}
BENCHMARK(BM_FontAtlasBuild)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
