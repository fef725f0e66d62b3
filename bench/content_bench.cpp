// The game with more content than it ships, played by the autopilot: the level beside fields of
// tiles and deposits generated here, out of the character's reach, so every part of the frame
// that grows with the scene (physics, deposits, the autopilot's looks) meets the larger count.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "../tests/support/temp_folder.h"
#include "app/autopilot.h"
#include "data/player_data.h"
#include "deposits/resource_component.h"
#include "frame_times.h"
#include "headless_game.h"
#include "platform/physics/physics.h"

namespace {

using bench_support::HeadlessGame;
using nlohmann::json;

/// One generated field: rows × columns of hexagon tiles, a deposit on every kDepositEvery-th.
constexpr int kRows = 14;
constexpr int kColumns = 16;
constexpr int kDepositEvery = 22;
/// Distance between the fields' corners along X, and where the first one stands: far east of
/// the map.
constexpr float kFieldSpacing = 40.0f;
constexpr float kFirstField = 150.0f;
/// Tile spacing of the map's pointy-topped tiles, 1.15 from centre to corner.
constexpr float kTileWidth = 1.991858f;
constexpr float kRowStep = 1.725f;

/// A content folder in `folder` holding the project's content (linked) and the level with
/// `fields` generated fields added as "level_with_fields.json"; returns the folder's path.
std::string WriteContent(const TempFolder& folder, int fields) {
    const std::filesystem::path source = std::filesystem::path(PROSPECTOR_SOURCE_DIR) / "content";
    const std::filesystem::path content = folder.Path() / "content";
    std::filesystem::create_directory(content);
    for (const auto& entry : std::filesystem::directory_iterator(source))
        std::filesystem::create_symlink(entry.path(), content / entry.path().filename());
    std::ifstream in(source / "scenes" / "level.json");
    json level = json::parse(in, nullptr, true, true);
    json all = {{"name", "Fields"}, {"children", json::array()}};
    const char* const deposits[] = {"templates/deposit_plain.json",
                                    "templates/deposit_radioactive.json",
                                    "templates/deposit_wood.json"};
    int placed = 0;
    for (int f = 0; f < fields; ++f) {
        json field = {{"name", "Field" + std::to_string(f)},
                      {"position", {kFirstField + kFieldSpacing * static_cast<float>(f), 0, 0}},
                      {"children", json::array()}};
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                const float x = kTileWidth * (static_cast<float>(column) + 0.5f * (row % 2));
                json tile = {{"template", "templates/hex_tile.json"},
                             {"name", "Hex_" + std::to_string(row) + "_" + std::to_string(column)},
                             {"position", {x, 0, kRowStep * static_cast<float>(row)}}};
                if ((row * kColumns + column) % kDepositEvery == kDepositEvery / 2)
                    tile["children"] = json::array({{{"template", deposits[placed++ % 3]},
                                                     {"name", "Deposit"},
                                                     {"position", {0, 0.2, 0}}}});
                field["children"].push_back(std::move(tile));
            }
        all["children"].push_back(std::move(field));
    }
    level["objects"].push_back(std::move(all));
    std::ofstream(content / "level_with_fields.json") << level.dump();
    return content.string();
}

/// One frame of the level with `range(0)` generated fields, past the tutorial, the autopilot
/// playing its cycles.
void BM_ContentFrameAutopilot(benchmark::State& state) {
    const TempFolder folder;
    const std::string content = WriteContent(folder, static_cast<int>(state.range(0)));
    Vennor::PlayerData record;
    record.tutorialCompleted = true;
    HeadlessGame game(&record, 60, "level_with_fields.json", content);
    std::ostringstream out;
    app::Autopilot autopilot(game.GetEngine(), game.GetInput(), out);
    // A minute into its cycles: every pool and list has its size.
    for (int i = 0; i < 60 * 60; ++i) game.Frame();
    const std::size_t milestones = autopilot.Milestones().Said();
    bench_support::FrameTimes times;
    for (auto _ : state) times.Time([&] { game.Frame(); });
    state.counters["p99_us"] = times.Percentile(0.99);
    if (const platform::Physics* physics = platform::Physics::Of(game.GetEngine()))
        state.counters["physics_objects"] = static_cast<double>(physics->ObjectCount());
    state.counters["deposits"] =
        static_cast<double>(game.GetEngine().GetScene().FindAll<ResourceComponent>().size());
    // Shows that the autopilot kept playing while timed.
    state.counters["milestones"] = static_cast<double>(autopilot.Milestones().Said() - milestones);
}
BENCHMARK(BM_ContentFrameAutopilot)->Arg(0)->Arg(9)->Unit(benchmark::kMicrosecond);

}  // namespace
