// What the autopilot sees of the scene at one decision, shared by the files of its decisions.
#pragma once

#include <vector>

#include "app/autopilot.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "player/player_component.h"

class ResourceComponent;

namespace app {

/// What is seen of the scene at one decision.
struct Autopilot::View {
    using GameObject = platform::GameObject;
    using Vec3 = platform::Vec3;

    GameObject* player = nullptr;
    PlayerComponent* rig = nullptr;
    Vec3 at{0.0f};
    int bag = 0;
    int stack = 0;
    /// The most cubes the game lets the stack hold.
    int stackCapacity = 0;
    /// How many more items the backpack takes, as its counter on the screen tells.
    int bagRoom = 0;
    int money = -1;
    std::vector<ResourceComponent*> deposits;
    /// Deposits standing: scanned ones to mine, the others to scan.
    std::vector<GameObject*> minable;
    std::vector<GameObject*> scannable;
    std::vector<GameObject*> loose;
    std::vector<GameObject*> cubes;
    std::vector<GameObject*> coins;
    GameObject* refinery = nullptr;
    GameObject* squeezer = nullptr;

    /// Sees nothing again, keeping the lists' room.
    void Clear() {
        player = nullptr;
        rig = nullptr;
        at = Vec3(0.0f);
        bag = stack = stackCapacity = bagRoom = 0;
        money = -1;
        for (auto* list : {&minable, &scannable, &loose, &cubes, &coins}) list->clear();
        deposits.clear();
        refinery = squeezer = nullptr;
    }
};

}  // namespace app
