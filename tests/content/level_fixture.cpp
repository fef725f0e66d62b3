/*
 * Sets up the engine with in-memory services, loads the game's scenes into it and drives the
 * character by simulated pointer input. A record stored before a load is what start-up finds, so
 * storing comes first; the character helpers work only once a loaded scene has published its rig.
 * Walking repeats steering and stepping frame by frame, while the ground checks look at the
 * character's position at the moment of the call. Separately, a recursive walk over the reflected
 * fields of a scene object lists its null references.
 */
#include "level_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/installers/player_data_installer.h"
#include "framework/save/save_extension.h"
#include "framework/ui/ui_manager.h"
#include "interface/game_ui.h"
#include "platform/physics/collider.h"
#include "platform/ui/canvas.h"
#include "platform/ui/joystick.h"

namespace content_test {

namespace {

void CollectUnset(const platform::GameObject& object, std::vector<std::string>& out) {
    for (const auto& component : object.Components()) {
        // A class's field list is read together with those of its bases, so an inherited field is
        // reported under the name of the base that lists it.
        for (const platform::ClassInfo* type = &component->GetClass(); type; type = type->base) {
            for (const platform::FieldInfo& field : type->fields) {
                const nlohmann::json value = field.type->Write(field.In(component.get()));
                const std::string where =
                    object.Path() + ": " + std::string(type->name) + "." + field.name;
                if (value.is_null()) out.push_back(where);
                if (!value.is_array()) continue;
                for (std::size_t i = 0; i < value.size(); ++i)
                    if (value[i].is_null()) out.push_back(where + "[" + std::to_string(i) + "]");
            }
        }
    }
    for (const auto& child : object.Children()) CollectUnset(*child, out);
}

}  // namespace

std::vector<std::string> UnsetReferences(const platform::GameObject& object) {
    std::vector<std::string> unset;
    CollectUnset(object, unset);
    return unset;
}

LevelFixture::LevelFixture() {
    engine.Provide<platform::KeyValueStore>(&store);
    engine.Provide<platform::Analytics>(&analytics);
    engine.Provide<platform::Haptics>(&haptics);
    engine.Provide<platform::AssetLibrary>(&assets);
}

// The body runs before the fixture's own members are destroyed, so loading an empty scene here
// lets components go while the store, physics and input still exist.
LevelFixture::~LevelFixture() {
    engine.LoadScene([](platform::Scene&) {});
}

void LevelFixture::LoadLevel() {
    engine.SetScenes(loader.ReadSceneList());
    engine.LoadScene(0);
}

void LevelFixture::StoreRecord(const Vennor::PlayerData& record) {
    Vennor::SaveExtension::Save(store, record, Vennor::PlayerDataInstaller::saveKey);
}

// The record must be stored before the load, because start-up runs within it.
void LevelFixture::LoadLevelPastTheTutorial() {
    Vennor::PlayerData record;
    record.firstLaunce = false;
    record.tutorialCompleted = true;
    StoreRecord(record);
    LoadLevel();
    StepSeconds(1.5);
}

PlayerComponent& LevelFixture::Rig() {
    Vennor::Bootstrap* bootstrap = Vennor::Bootstrap::Instance();
    if (!bootstrap || !bootstrap->GameData() || !bootstrap->GameData()->player) {
        ADD_FAILURE() << "no rig has been published";
        // ADD_FAILURE only records the failure and carries on; the throw is needed because there
        // is no rig to return a reference to.
        throw std::logic_error("no rig has been published");
    }
    return *bootstrap->GameData()->player.Get();
}

std::vector<std::string> LevelFixture::Errors() const {
    std::vector<std::string> errors;
    for (const std::string& line : log.Lines())
        if (line.starts_with("error")) errors.push_back(line);
    return errors;
}

// `direction` must not be zero, since normalising it would give no usable position. Its length is
// ignored: with a reach of 100, (3, 4) moves the pointer (60, 80) from the press point.
void LevelFixture::Steer(const platform::Vec2& direction) {
    const platform::Joystick* joystick = Vennor::UIManager::GetUIScreen<GameUI>().Joystick();
    ASSERT_NE(joystick, nullptr) << "the game screen has no joystick";
    const auto* canvas = GetScene().FindFirst<platform::Canvas>();
    ASSERT_NE(canvas, nullptr);
    const float reach = joystick->radius * canvas->ScaleFactor(engine.Screen());
    // Pressing only when nothing is held makes repeated calls one continuous drag.
    if (!input.PointerHeld()) input.PointerDown(kPress);
    input.PointerMove(kPress + glm::normalize(direction) * reach);
}

// Distance is tested before steering, so a character already in range never presses the joystick.
// Height is ignored.
bool LevelFixture::WalkTo(const platform::Vec3& target, float within, double seconds) {
    const double end = engine.GetTime().time + seconds;
    while (engine.GetTime().time < end) {
        const platform::Vec3 position = Character().Position();
        const platform::Vec2 gap(target.x - position.x, target.z - position.z);
        if (glm::length(gap) <= within) {
            Release();
            return true;
        }
        Steer(gap);
        Step();
    }
    Release();
    return false;
}

platform::GameObject* LevelFixture::GroundBelow() {
    const platform::RaycastHit hit =
        physics.GetPhysics().Raycast(Character().Position(), -platform::kUp, 5.0f);
    return hit ? hit.object : nullptr;
}

bool LevelFixture::OnTile() {
    const platform::GameObject* ground = GroundBelow();
    return ground && ground->GetComponent<platform::HexPrismCollider>();
}

bool LevelFixture::OverTile() {
    const platform::Vec3 position = Character().Position();
    for (const platform::HexPrismCollider* tile :
         GetScene().FindAll<platform::HexPrismCollider>()) {
        // A pointy-topped hexagon: within the apothem of its centre along each of the three
        // directions its edges face (0, 60 and 120 degrees from +X).
        const platform::Vec3 centre = tile->Owner().Position() + tile->center;
        const float apothem = tile->radius * tile->Owner().LossyScale().x * std::sqrt(3.0f) / 2.0f;
        const platform::Vec2 offset(position.x - centre.x, position.z - centre.z);
        bool inside = true;
        // The absolute value covers two opposite edges at once, so three directions test all six.
        // With an apothem of 0.866, offset (0.9, 0) fails at 0 degrees, while (0, 0.95) gives 0,
        // 0.823 and 0.823 and is inside.
        for (const float degrees : {0.0f, 60.0f, 120.0f}) {
            const float angle = glm::radians(degrees);
            if (std::abs(glm::dot(offset, platform::Vec2(std::cos(angle), std::sin(angle)))) >
                apothem)
                inside = false;
        }
        if (inside) return true;
    }
    return false;
}

}  // namespace content_test
