// `prospector play --report FILE`: what a player could see at the end of a run, as one JSON
// object, so a run can be checked from outside.
#pragma once

#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autopilot.h"
#include "platform/engine.h"

namespace app {

/// The report of a run. Its fields (documented in the README; later fields are added, none is
/// renamed):
///   "time"               game seconds
///   "position"           [x, y, z] of the character
///   "currentWorld", "money", "lastOpenSectionId", "tutorialCompleted"   from the player record
///   "levels"             {"scanner": n, "costume": n, "storage": n}
///   "segments"           [{"world": i, "index": j, "standing": bool}], every segment of the map
///   "gates"              [{"world": i, "segment": j, "kind": "segment" or "world",
///                          "shown": bool, "price": n}], every gate of the map
///   "milestones"         [{"t": seconds, "what": text}], the autopilot's
///   "radiation", "radiationMax"   the radiation bar's value and maximum
///   "inSafeArea"         bool, the character stands in a safe area
///   "deaths"             the character's deaths in this run
/// A part the scene lacks (no character, no record, no map) reads as null or an empty list.
class RunReport {
public:
    /// The report of `engine`'s scene now, with the autopilot's `milestones` and the run's
    /// `deaths`.
    static nlohmann::json Describe(const platform::Engine& engine,
                                   const std::vector<Milestone>& milestones, int deaths = 0);
    /// Writes `report` to `file` as one line of JSON; throws std::runtime_error naming the file
    /// when it cannot.
    static void Write(const std::filesystem::path& file, const nlohmann::json& report);
};

}  // namespace app
