// Rendering cost of a level-like scene (about 500 hexagon tiles, 50 deposits, the character and
// a few working machines) drawn offscreen at 1280x720, with and without shadows, with the
// character walking (the camera following it, so the shadow fit moves a step now and then) and
// standing.
//
//   SDL_VIDEODRIVER=offscreen ./prospector_bench --benchmark_filter=Render
//   LP_NUM_THREADS=2 ...   limits Mesa's software rasteriser to two threads
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/engine.h"
#include "platform/graphics/animator.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/directional_light.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/particle_effect.h"
#include "platform/render/draw_list.h"
#include "platform/render/render_module.h"
#include "platform/render/window.h"

namespace {

using platform::Color;
using platform::GameObject;
using platform::MeshShape;
using platform::Scene;
using platform::Vec3;

constexpr int kMapRadius = 12;  // 469 tiles
constexpr int kDeposits = 50;

platform::MeshRenderer& AddShape(GameObject& object, MeshShape shape, const Color& color,
                                 const Vec3& offset = Vec3(0), const Vec3& scale = Vec3(1)) {
    auto& renderer = object.AddComponent<platform::MeshRenderer>();
    renderer.mesh = shape;
    renderer.color = color;
    renderer.offset = offset;
    renderer.scale = scale;
    return renderer;
}

/// Tile centre of axial coordinates (q, r) for flat-sided hexagons of circumradius 1.
Vec3 TileCentre(int q, int r) {
    return Vec3(1.5f * static_cast<float>(q), 0.0f,
                std::sqrt(3.0f) * (static_cast<float>(r) + 0.5f * static_cast<float>(q)));
}

void BuildMachine(Scene& scene, const char* name, const Vec3& position, const Color& color) {
    GameObject& machine = scene.CreateObject(name);
    machine.Position(position);
    AddShape(machine, MeshShape::Box, color, Vec3(0, 1, 0), Vec3(3, 2, 2.5f));
    AddShape(machine, MeshShape::Cylinder, color * 0.8f, Vec3(0.8f, 2.6f, 0.4f),
             Vec3(0.6f, 1.2f, 0.6f));
    AddShape(machine, MeshShape::Torus, Color(0.3f, 0.3f, 0.35f, 1), Vec3(-0.6f, 2.1f, -0.5f),
             Vec3(1.2f));
    machine.AddComponent<platform::Animator>().SetBool("Work", true);
    auto& smoke = machine.CreateChild("Smoke").AddComponent<platform::ParticleEffect>();
    smoke.Owner().LocalPosition(Vec3(0.8f, 3.3f, 0.4f));
    smoke.color = Color(0.8f, 0.8f, 0.8f, 1);
    smoke.endColor = Color(0.4f, 0.4f, 0.45f, 1);
    smoke.rate = 20.0f;
    smoke.speed = 1.0f;
    smoke.size = 0.3f;
    smoke.lifetime = 1.5f;
    smoke.Play();
}

/// The level: a hexagon map of tiles, deposits scattered over it, two machines, the character
/// in the middle and a camera above and behind it.
void BuildLevel(Scene& scene) {
    auto& sun = scene.CreateObject("Sun");
    sun.Rotation(glm::quatLookAtLH(glm::normalize(Vec3(-0.4f, -1.0f, 0.55f)), platform::kUp));
    sun.AddComponent<platform::DirectionalLight>();

    GameObject& map = scene.CreateObject("Map");
    int tile = 0;
    for (int q = -kMapRadius; q <= kMapRadius; ++q)
        for (int r = std::max(-kMapRadius, -q - kMapRadius);
             r <= std::min(kMapRadius, -q + kMapRadius); ++r) {
            GameObject& hex = map.CreateChild("Tile");
            hex.LocalPosition(TileCentre(q, r) + Vec3(0, -0.5f, 0));
            const float shade = 0.05f * static_cast<float>((tile++ * 7) % 5);
            // The ground receives shadows; it has nothing to cast them on.
            AddShape(hex, MeshShape::HexPrism, Color(0.45f + shade, 0.55f + shade, 0.40f, 1),
                     Vec3(0), Vec3(0.97f, 1, 0.97f))
                .castShadows = false;
        }

    for (int i = 0; i < kDeposits; ++i) {
        const float angle = static_cast<float>(i) * 2.39996f;  // golden angle: an even scatter
        const float distance = 3.0f + 14.0f * std::sqrt(static_cast<float>(i) / kDeposits);
        GameObject& rock = scene.CreateObject("Deposit");
        rock.Position(Vec3(std::cos(angle) * distance, 0, std::sin(angle) * distance));
        AddShape(rock, MeshShape::Icosphere, Color(0.55f, 0.42f, 0.33f, 1), Vec3(0, 0.4f, 0),
                 Vec3(1.4f, 1.0f, 1.3f));
        AddShape(rock, MeshShape::Cone, Color(0.3f, 0.9f, 0.5f, 1), Vec3(0.2f, 0.9f, 0.1f),
                 Vec3(0.35f, 0.7f, 0.35f));
    }

    BuildMachine(scene, "Refinery", Vec3(-8, 0, 6), Color(0.75f, 0.55f, 0.2f, 1));
    BuildMachine(scene, "Squeezer", Vec3(8, 0, 6), Color(0.3f, 0.5f, 0.8f, 1));

    GameObject& player = scene.CreateObject("Player");
    auto& animator = player.AddComponent<platform::Animator>();
    AddShape(player, MeshShape::Capsule, Color(0.95f, 0.75f, 0.2f, 1), Vec3(0, 0.75f, 0),
             Vec3(0.6f, 0.75f, 0.6f));
    AddShape(player, MeshShape::Icosphere, Color(0.95f, 0.85f, 0.7f, 1), Vec3(0, 1.75f, 0),
             Vec3(0.55f));
    AddShape(player, MeshShape::Box, Color(0.35f, 0.3f, 0.25f, 1), Vec3(0, 1.0f, -0.4f),
             Vec3(0.55f, 0.7f, 0.3f));
    GameObject& pickaxe = player.CreateChild("Pickaxe");
    pickaxe.LocalPosition(Vec3(0.4f, 1.0f, 0.2f));
    AddShape(pickaxe, MeshShape::Cylinder, Color(0.5f, 0.35f, 0.2f, 1), Vec3(0, 0.35f, 0),
             Vec3(0.08f, 0.7f, 0.08f));
    AddShape(pickaxe, MeshShape::Box, Color(0.6f, 0.6f, 0.65f, 1), Vec3(0, 0.7f, 0),
             Vec3(0.1f, 0.1f, 0.5f));
    animator.swingTarget = &pickaxe;
    animator.SetFloat("Speed", 1.0f);
    auto& dust = player.CreateChild("Dust").AddComponent<platform::ParticleEffect>();
    dust.color = Color(0.7f, 0.6f, 0.5f, 1);
    dust.endColor = Color(0.5f, 0.45f, 0.4f, 1);
    dust.rate = 15.0f;
    dust.speed = 0.8f;
    dust.spreadDegrees = 60.0f;
    dust.Play();

    GameObject& view = scene.CreateObject("Main Camera");
    view.AddComponent<platform::Camera>().fieldOfView = 50.0f;
}

/// Walks the character around a circle and keeps the camera above and behind it.
void MovePlayer(Scene& scene, double time) {
    GameObject* player = scene.Find("Player");
    GameObject* camera = scene.Find("Main Camera");
    const float angle = static_cast<float>(time) * 0.3f;
    const Vec3 position(std::cos(angle) * 6.0f, 0.0f, std::sin(angle) * 6.0f);
    const Vec3 heading(-std::sin(angle), 0.0f, std::cos(angle));
    player->SetPositionAndRotation(position, glm::quatLookAtLH(heading, platform::kUp));
    const Vec3 eye = position + Vec3(0, 11, -9);
    camera->SetPositionAndRotation(
        eye, glm::quatLookAtLH(glm::normalize(position - eye), platform::kUp));
}

void RenderLevel(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::Engine engine;
    platform::Window window(engine,
                            platform::WindowOptions{"render bench", 1280, 720, false, false});
    platform::RenderModule render(engine, window);
    render.GetRenderer().Settings().shadows = state.range(0) != 0;
    engine.LoadScene(BuildLevel);
    constexpr float kFrame = 1.0f / 60.0f;
    for (int i = 0; i < 30; ++i) {  // settle the buffers and the particle pools
        MovePlayer(engine.GetScene(), engine.GetTime().time);
        engine.RunFrame(kFrame);
    }
    glFinish();
    const bool walking = state.range(1) != 0;
    int redrawn = 0, standingRedrawn = 0;
    for (auto _ : state) {
        if (walking) MovePlayer(engine.GetScene(), engine.GetTime().time);
        engine.RunFrame(kFrame);
        glFinish();  // the software rasteriser works behind the call; count all of its work
        redrawn += render.GetRenderer().Stats().shadowRedrawn ? 1 : 0;
        standingRedrawn += render.GetRenderer().Stats().standingRedrawn ? 1 : 0;
    }
    const platform::RenderStats& stats = render.GetRenderer().Stats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["instances"] = static_cast<double>(stats.instances);
    // Shares of frames that drew casters into a shadow map, and that drew the standing
    // casters' map again.
    const auto frames =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["shadowRedrawn"] = static_cast<double>(redrawn) / frames;
    state.counters["standingRedrawn"] = static_cast<double>(standingRedrawn) / frames;
}
BENCHMARK(RenderLevel)
    ->ArgNames({"shadows", "walking"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// The part of a frame spent reading the scene: walking it, culling, and filling the instance
/// lists for the view and the shadow map.
void RenderGatherLevel(benchmark::State& state) {
    platform::Engine engine;
    engine.LoadScene(BuildLevel);
    MovePlayer(engine.GetScene(), 0.0);
    for (int i = 0; i < 30; ++i) engine.RunFrame(1.0f / 60.0f);
    const platform::ShadowFitSettings shadows;
    platform::DrawList list;
    list.Gather(engine.GetScene(), &shadows);
    for (auto _ : state) {
        list.Gather(engine.GetScene(), &shadows);
        benchmark::DoNotOptimize(list.InstanceCount());
    }
    state.counters["instances"] = static_cast<double>(list.InstanceCount());
}
BENCHMARK(RenderGatherLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
