/*
 * Builds a scene without letting its objects become active, compares the map in it with the game
 * configuration and returns the problems as text. MapFaults loads the scene into a local engine,
 * gathers components by class through All and Collect, and hands each world that is set to
 * WorldFaults with the configuration entry at the same index, or null. All steps append to one
 * list, so a problem hides later ones only where missing data leaves nothing to compare.
 */
#include "app/map_check.h"

#include <string>

#include "data/game_config.h"
#include "framework/bootstrap.h"
#include "platform/engine.h"
#include "platform/scene/scene_loader.h"
#include "progression/world_loading_system.h"
#include "progression/zone_entrance.h"

namespace app {

namespace {

/// The faults of world `index` of `map` against its configuration `zone` (which may be null).
void WorldFaults(const WorldComponent& world, std::size_t index, const ZoneUnlockConfig* zone,
                 const std::string& where, std::vector<std::string>& faults) {
    const std::string name =
        where + "world " + std::to_string(index) + " (\"" + world.Owner().Path() + "\"): ";
    if (!world.MainGex()) faults.push_back(name + "mainGex is not set");
    const auto& segments = world.Segments();
    for (std::size_t s = 0; s < segments.size(); ++s)
        if (!segments[s]) faults.push_back(name + "segments[" + std::to_string(s) + "] is not set");
    if (!zone) return;
    // A negative bridge counts as 0 before the cast: -1 as a size_t would be the largest value,
    // and adding 1 below would wrap to 0 and let any segment count pass.
    const std::size_t bridge = static_cast<std::size_t>(std::max(zone->Bridge(), 0));
    // The bridge is itself a segment, so index 3 needs four segments, 0 to 3. Returning on a
    // shorter list keeps the indexing in the loop below within range.
    if (segments.size() < bridge + 1) {
        faults.push_back(name + "has " + std::to_string(segments.size()) +
                         " segments; its configuration puts the bridge at segment " +
                         std::to_string(bridge) + ", so it needs at least " +
                         std::to_string(bridge + 1));
        return;
    }
    for (std::size_t s = 0; s < bridge; ++s) {
        // An unset segment was already reported above and is skipped here. One marked Last may go
        // without a gate.
        const SegmentComponent* segment = segments[s].Get();
        if (segment && !segment->Last() && !segment->unlock)
            faults.push_back(name + "segment " + std::to_string(s) +
                             " comes before the bridge and has no unlock gate to price");
    }
}

}  // namespace

/// Every component of class `T` in the tree of `object`, active or not.
template <typename T>
void Collect(const platform::GameObject& object, std::vector<const T*>& out) {
    // The object's own components go in before those of its children, so results come in tree
    // order; the cast also accepts classes derived from T.
    for (const auto& component : object.Components())
        if (const T* typed = dynamic_cast<const T*>(component.get())) out.push_back(typed);
    for (const auto& child : object.Children()) Collect(*child, out);
}

template <typename T>
std::vector<const T*> All(const platform::Scene& scene) {
    std::vector<const T*> found;
    for (const auto& root : scene.Roots()) Collect(*root, found);
    return found;
}

std::vector<std::string> MapFaults(platform::AssetLibrary& library, const std::string& scenePath) {
    std::vector<std::string> faults;
    platform::Engine engine;
    engine.Provide<platform::AssetLibrary>(&library);
    const platform::SceneLoader loader(library);
    try {
        // Switched off before the build ends, the scene's objects never become active: nothing
        // of the game starts, and every reference the loader resolved can be read.
        const platform::SceneSource build = loader.Source(scenePath);
        engine.LoadScene([&](platform::Scene& scene) {
            build(scene);
            for (const auto& root : scene.Roots()) root->SetActive(false);
        });
    } catch (const std::exception& error) {
        faults.push_back(error.what());
        return faults;
    }
    const platform::Scene& scene = engine.GetScene();
    const std::string where = scenePath + ": ";
    const std::vector<const Vennor::Bootstrap*> bootstraps = All<Vennor::Bootstrap>(scene);
    // Only the first Bootstrap found counts. Having none and having one without a config both end
    // as null here.
    const Vennor::GameConfig* config = bootstraps.empty() ? nullptr : bootstraps.front()->config;
    for (const WorldLoadingSystem* map : All<WorldLoadingSystem>(scene)) {
        if (!config) {
            faults.push_back(where +
                             "the map's worlds have no configuration: no Bootstrap with "
                             "a config in the scene");
            continue;
        }
        const std::size_t configured = config->Config().size();
        if (map->worlds.size() != configured)
            faults.push_back(where + "the map has " + std::to_string(map->worlds.size()) +
                             " worlds, the game configuration " + std::to_string(configured));
        for (std::size_t w = 0; w < map->worlds.size(); ++w) {
            const WorldComponent* world = map->worlds[w].Get();
            if (!world) {
                faults.push_back(where + "WorldLoadingSystem.worlds[" + std::to_string(w) +
                                 "] is not set");
                continue;
            }
            // A world beyond the configured ones gets a null zone: with 5 worlds and 4 entries,
            // world 4 still has its references checked, but not its bridge.
            WorldFaults(*world, w, w < configured ? config->Config()[w] : nullptr, where, faults);
        }
        // The limit is the map's own world list, not the configuration: with 3 worlds, ids 0 to 2
        // pass. The size is cast to int to keep the comparison signed.
        for (const ZoneEntrance* entrance : All<ZoneEntrance>(scene))
            if (entrance->ZoneID() < 0 ||
                entrance->ZoneID() >= static_cast<int>(map->worlds.size()))
                faults.push_back(where + "the entrance \"" + entrance->Owner().Path() +
                                 "\" leads to world " + std::to_string(entrance->ZoneID()) +
                                 ", which the map does not have");
    }
    engine.LoadScene([](platform::Scene&) {});
    return faults;
}

}  // namespace app
