/*
 * Collects the end state of a run into one JSON object and writes it to a file. Describe first
 * gives the scene's keys null or empty values, then fills them from the Bootstrap instance,
 * leaving the map to DescribeMap, which appends to the lists already in the report. The milestones
 * and deaths come from the caller, not from the scene. Write is a separate step and takes any JSON
 * value.
 */
#include "app/run_report.h"

#include <fstream>
#include <stdexcept>

#include "data/player_data.h"
#include "framework/bootstrap.h"
#include "player/player_component.h"
#include "progression/segment_component.h"
#include "progression/world_loading_system.h"

namespace app {

namespace {

nlohmann::json Gate(std::size_t world, std::size_t index, const char* kind,
                    const UnlockGexComponent& gate) {
    return {{"world", world},
            {"segment", index},
            {"kind", kind},
            {"shown", gate.Owner().ActiveInHierarchy()},
            {"price", gate.Cost()}};
}

/// The map's segments and gates, from the registered world loader.
void DescribeMap(const Vennor::Bootstrap& bootstrap, nlohmann::json& report) {
    const WorldLoadingSystem* map = nullptr;
    // GetSystem throws when no world loader is registered. That is a valid scene here, and the
    // empty lists set by Describe then stay as they are.
    try {
        map = &bootstrap.GetSystem<WorldLoadingSystem>();
    } catch (const std::exception&) {
        return;  // a scene without a map
    }
    for (std::size_t w = 0; w < map->worlds.size(); ++w) {
        const WorldComponent* world = map->worlds[w].Get();
        // Unset entries are passed over but still counted: if worlds[1] is not set, the output
        // goes from world 0 to world 2, so the numbers match the map's own indices.
        if (!world) continue;
        for (std::size_t s = 0; s < world->Segments().size(); ++s) {
            const SegmentComponent* segment = world->Segments()[s].Get();
            if (!segment) continue;
            report["segments"].push_back(
                {{"world", w}, {"index", s}, {"standing", segment->Standing()}});
            // One segment can add two gates with the same world and segment numbers; only kind
            // tells them apart.
            if (const UnlockGexComponent* gate = segment->unlock.Get())
                report["gates"].push_back(Gate(w, s, "segment", *gate));
            if (const UnlockGexComponent* gate = segment->newWorldUnlock.Get())
                report["gates"].push_back(Gate(w, s, "world", *gate));
        }
    }
}

}  // namespace

nlohmann::json RunReport::Describe(const platform::Engine& engine,
                                   const std::vector<Milestone>& milestones, int deaths) {
    nlohmann::json report;
    report["time"] = engine.GetTime().time;
    report["position"] = nullptr;
    for (const char* field :
         {"currentWorld", "money", "lastOpenSectionId", "levels", "tutorialCompleted"})
        report[field] = nullptr;
    for (const char* field : {"radiation", "radiationMax", "inSafeArea"}) report[field] = nullptr;
    report["deaths"] = deaths;
    // Both lists are created here because DescribeMap only appends: without a map the keys would
    // otherwise be missing instead of reading as [].
    report["segments"] = nlohmann::json::array();
    report["gates"] = nlohmann::json::array();
    if (const Vennor::Bootstrap* bootstrap = Vennor::Bootstrap::Instance()) {
        if (const Vennor::GameData* game = bootstrap->GameData()) {
            report["radiation"] = game->Radiation();
            report["radiationMax"] = game->RadiationMaxValue();
            report["inSafeArea"] = game->inSaveZone;
        }
        if (const Vennor::GameData* game = bootstrap->GameData(); game && game->player) {
            const platform::Vec3 at = game->player->Owner().Position();
            report["position"] = {at.x, at.y, at.z};
        }
        if (const Vennor::PlayerData* player = bootstrap->PlayerData()) {
            report["currentWorld"] = player->currentWorld;
            report["money"] = player->Money();
            report["lastOpenSectionId"] = player->LastOpenSectionId();
            report["levels"] = {{"scanner", player->ScannerLevel()},
                                {"costume", player->CostumeLevel()},
                                {"storage", player->StorageLevel()}};
            report["tutorialCompleted"] = player->tutorialCompleted;
        }
        DescribeMap(*bootstrap, report);
    }
    report["milestones"] = nlohmann::json::array();
    for (const Milestone& milestone : milestones)
        report["milestones"].push_back({{"t", milestone.t}, {"what", milestone.what}});
    return report;
}

void RunReport::Write(const std::filesystem::path& file, const nlohmann::json& report) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << report.dump() << "\n";
    // The flush pushes out buffered bytes before the test, so a full disk is noticed here. A file
    // that could not be opened has already put the stream in a failed state and ends in the same
    // error.
    if (!out.flush()) throw std::runtime_error("cannot write the report to " + file.string());
}

}  // namespace app
