// Fixture for the tests of the real content: the game's scene list read from content/, with the
// services and modules a headless run has (physics, input, memory storage, recording analytics,
// counting haptics), a capture of the log, and helpers that steer the character through the
// level's own joystick as a player would.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/bootstrap.h"
#include "framework/framework_fixture.h"
#include "platform/analytics/analytics.h"
#include "platform/haptics/haptics.h"
#include "platform/input/input.h"
#include "platform/physics/physics_module.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/key_value_store.h"
#include "player/player_component.h"
#include "scene_fixture.h"

namespace content_test {

/// The unset references of `object`'s components and of everything beneath it, as
/// "Path: Class.field" (an array entry as "Class.field[2]"). A reference field writes itself as
/// null when it names nothing, which is how it is told apart from other fields.
std::vector<std::string> UnsetReferences(const platform::GameObject& object);

class LevelFixture : public SceneFixture {
protected:
    /// The stored section counter that opens the whole map (its eleven sections).
    static constexpr int kEverySection = 10;
    /// Where the joystick is pressed: the middle of its zone, the lower half of the screen.
    static inline const platform::Vec2 kPress{640.0f, 180.0f};

    platform::MemoryKeyValueStore store;
    platform::RecordingAnalytics analytics;
    platform::CountingHaptics haptics;
    platform::AssetLibrary assets{PROSPECTOR_SOURCE_DIR "/content"};
    platform::SceneLoader loader{assets};
    platform::PhysicsModule physics{engine};
    platform::Input input{engine};
    framework_test::LogCapture log;

    LevelFixture();
    /// Takes the scene down while the modules its components talk to are still there.
    ~LevelFixture() override;

    /// Reads the scene list and loads its first scene, as the game does; start-up runs at once.
    void LoadLevel();
    /// Stores `record` as an earlier run would have left it, for the next LoadLevel.
    void StoreRecord(const Vennor::PlayerData& record);
    /// Loads the level for a player who has launched before and finished the tutorial, and
    /// runs past the start-up's delayed steps.
    void LoadLevelPastTheTutorial();

    /// The rig that the player-loading system published; fails the test when there is none.
    PlayerComponent& Rig();
    /// The character's object.
    platform::GameObject& Character() { return Rig().Owner(); }
    /// The lines logged as errors so far.
    std::vector<std::string> Errors() const;

    /// Presses the level's joystick (unless a press holds it already) and drags it fully
    /// towards `direction` (screen axes: x to the right, y up), as a thumb would.
    void Steer(const platform::Vec2& direction);
    /// Lets the joystick go.
    void Release() { input.PointerUp(); }
    /// Steers the character straight at `target` every frame until its centre is within
    /// `within` of it on the ground plane, then lets go; false when `seconds` of game time pass
    /// first. The camera looks along +Z, so the joystick's axes are the world's X and Z.
    bool WalkTo(const platform::Vec3& target, float within, double seconds = 10.0);

    /// The object whose solid collider lies straight below the character, or null when there
    /// is nothing within 5 units.
    platform::GameObject* GroundBelow();
    /// Whether GroundBelow is a hexagon tile of the map.
    bool OnTile();
    /// Whether the character's centre lies above one of the map's hexagon tiles, whatever
    /// stands on the tile (a machine's pad, say).
    bool OverTile();
};

}  // namespace content_test
