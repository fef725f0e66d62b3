// The check of a scene's map against the configuration, for `prospector assets check`.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/assets.h"

namespace app {

/// Builds the scene file `scenePath` with the assets of `library` into an engine of its own,
/// without running it, and returns one line per fault of its map: the worlds of its
/// WorldLoadingSystem against the entries of the Bootstrap's GameConfig (as many, each world with
/// at least `bridge` + 1 segments, every gate the prices need), the references the world loader
/// follows, and world entrances that lead to no world. A scene without a world loader has no
/// faults; one that cannot be built gives the loader's error as its only line.
std::vector<std::string> MapFaults(platform::AssetLibrary& library, const std::string& scenePath);

}  // namespace app
