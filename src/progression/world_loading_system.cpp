/*
 * Rebuilds the map from one stored number, the last open section, and places the character. OnInit
 * prices every world and then spends the count of open sections world by world; Spawn walks the
 * same numbering but raises only the newest section. PlayerSpawn works from the current world
 * alone, so it also serves the respawn after a death.
 */
#include "progression/world_loading_system.h"

#include <limits>
#include <string>

#include "framework/bootstrap.h"
#include "platform/core/scene_part.h"
#include "player/player_component.h"
#include "progression/stored_index.h"

void WorldLoadingSystem::OnInit() {
    platform::RequiredPart(game->player, *this, kPublishedRig);
    const Vennor::GameConfig& prices = platform::RequiredPart(config, *this, "config");
    if (worlds.empty()) throw platform::ScenePartError(*this, "worlds", "is empty");
    if (prices.Config().size() < worlds.size())
        throw platform::ScenePartError(*this, "worlds",
                                       "has " + std::to_string(worlds.size()) +
                                           " worlds; the game configuration prices " +
                                           std::to_string(prices.Config().size()));
    // All worlds are priced before any section is raised, because Disable throws in a world whose
    // Init has not run.
    for (std::size_t i = 0; i < worlds.size(); ++i)
        WorldAt(i).Init(platform::RequiredPart(prices.Config()[i], *this,
                                               "config.config[" + std::to_string(i) + "]"));

    // The upper limit is the type's own maximum, so only a negative counter is changed: -4 becomes
    // 0.
    player->lastOpenSectionId =
        NearestStoredIndex("lastOpenSectionId", player->lastOpenSectionId, 0,
                           std::numeric_limits<std::int32_t>::max(), "section numbers");
    // Counts open sections, one more than the last index; 64 bits keep the addition from
    // overflowing at the largest counter.
    std::int64_t open = static_cast<std::int64_t>(player->lastOpenSectionId) + 1;
    for (std::size_t j = 0; j < worlds.size(); ++j) {
        WorldComponent& world = WorldAt(j);
        const std::int64_t count = static_cast<std::int64_t>(world.Segments().size());
        // `id` is also the number of segments raised here. With worlds of 4 and 3 segments and a
        // counter of 5, `open` is 6: world 0 raises four and leaves 2, world 1 raises two and
        // leaves 0.
        std::int32_t id = 0;
        while (id != open && id < count) world.UnlockSegment(id++);
        open -= id;
        // Stops before Disable, so a world whose last segment is the newest section keeps its
        // bridge gate for the player to pay.
        if (open == 0) break;
        // The next world is open: this one's bridge gate has been paid.
        world.Disable();
    }
    PlayerSpawn();
}

void WorldLoadingSystem::Spawn() {
    std::int64_t open = static_cast<std::int64_t>(player->lastOpenSectionId) + 1;
    for (std::size_t j = 0; j < worlds.size(); ++j) {
        WorldComponent& world = WorldAt(j);
        const std::int64_t count = static_cast<std::int64_t>(world.Segments().size());
        // `open` is the section's position counted from 1 in this world. With worlds of 4 and 3
        // segments and a counter of 4, it is 5 in world 0 and 1 in world 1, which raises its
        // segment 0.
        if (open >= 1 && open <= count) {
            world.UnlockSegment(static_cast<std::int32_t>(open - 1));
            break;
        }
        open -= count;
        world.Disable();
    }
    if (Vennor::Bootstrap* bootstrap = Vennor::Bootstrap::Instance()) bootstrap->SaveGame();
}

void WorldLoadingSystem::PlayerSpawn() {
    PlayerComponent& rig = platform::RequiredPart(game->player, *this, kPublishedRig);
    // OnInit refuses an empty world list, which keeps the upper limit at 0 or more.
    player->currentWorld =
        NearestStoredIndex("currentWorld", player->currentWorld, 0,
                           static_cast<std::int32_t>(worlds.size()) - 1, "the map's worlds");
    WorldComponent& world = WorldAt(static_cast<std::size_t>(player->currentWorld));
    const platform::GameObject& main = platform::RequiredPart(world.MainGex(), world, "mainGex");
    const platform::Vec3 at = main.Position();
    // Only x and z follow the hexagon; the height is kSpawnHeight itself, whatever the hexagon's
    // own y.
    rig.Owner().Position(platform::Vec3(at.x, kSpawnHeight, at.z));
}

std::int32_t WorldLoadingSystem::SectionCount() const {
    std::int32_t count = 0;
    // Unset entries are skipped here, where WorldAt would throw.
    for (const auto& world : worlds)
        if (world) count += static_cast<std::int32_t>(world->Segments().size());
    return count;
}

WorldComponent& WorldLoadingSystem::WorldAt(std::size_t index) const {
    if (index < worlds.size())
        if (WorldComponent* world = worlds[index].Get()) return *world;
    throw platform::ScenePartError(*this, "worlds[" + std::to_string(index) + "]", "is not set");
}
