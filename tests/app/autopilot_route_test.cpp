// The autopilot's way round a blockage on the real map: from tile to tile over what stands, past
// the machines and deposits, never over a segment still down.
#include "app/autopilot_route.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/level_fixture.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace {

using platform::Vec3;

float Flat(const Vec3& a, const Vec3& b) {
    return glm::length(platform::Vec2(a.x - b.x, a.z - b.z));
}

class AutopilotRouteTest : public content_test::LevelFixture {
protected:
    /// The shown tile whose centre is `at`, or null.
    const platform::GameObject* TileAt(const Vec3& at) {
        for (const platform::HexPrismCollider* tile :
             engine.GetScene().FindAll<platform::HexPrismCollider>())
            if (!tile->isTrigger && tile->Owner().ActiveInHierarchy() &&
                Flat(tile->Owner().Position(), at) < 0.01f)
                return &tile->Owner();
        return nullptr;
    }
};

TEST_F(AutopilotRouteTest, CrossesFromTileToTileOverWhatStandsPastWhatStandsOnTheTiles) {
    // Everything open but world 1's last segment, which waits below the ground behind its walls.
    Vennor::PlayerData record;
    record.firstLaunce = false;
    record.tutorialCompleted = true;
    record.lastOpenSectionId = kEverySection - 1;
    StoreRecord(record);
    LoadLevel();
    StepSeconds(5.0);
    // What stands solid and fixed on the map: machines, deposits, walls, posts.
    std::vector<Vec3> fixed;
    for (const platform::Collider* solid : engine.GetScene().FindAll<platform::Collider>())
        if (!solid->isTrigger && solid->Owner().ActiveInHierarchy() &&
            !dynamic_cast<const platform::HexPrismCollider*>(solid) &&
            !solid->Owner().GetComponent<platform::RigidBody>() &&
            !solid->Owner().GetComponent<platform::CharacterController>())
            fixed.push_back(solid->Owner().Position());
    ASSERT_FALSE(fixed.empty());

    struct Case {
        std::string name;
        Vec3 from, to;
    };
    const std::vector<Case> cases = {
        {"from the start over the bridge to world 1's middle", Vec3(0, 0, 0),
         Vec3(-20.9f, 0, 12.1f)},
        {"from world 1's middle to the gate facing the segment still down", Vec3(-20.9f, 0, 12.1f),
         Vec3(-16.2f, 0, 20.3f)},
        {"from beside world 1's machines to that gate", Vec3(-15.4f, 0, 12.9f),
         Vec3(-16.2f, 0, 20.3f)},
    };
    app::AutopilotRoute route;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(route.Plan(engine.GetScene(), c.from, c.to));
        Vec3 at = c.from;
        int steps = 0;
        for (const Vec3* next = route.Next(at); next; next = route.Next(at)) {
            const Vec3 point = *next;
            const platform::GameObject* tile = TileAt(point);
            ASSERT_NE(tile, nullptr) << point.x << ", " << point.z;
            EXPECT_EQ(tile->Path().find("World1/Segment5"), std::string::npos) << tile->Path();
            // One edge at a time (the first step from wherever the walk starts on its tile).
            if (steps > 0) {
                EXPECT_LT(Flat(at, point), 2.3f) << tile->Path();
            }
            // No machine or deposit on the way: only the last tile may hold one (the goal).
            if (Flat(point, c.to) > 1.2f) {
                for (const Vec3& solid : fixed) EXPECT_GT(Flat(point, solid), 0.9f) << tile->Path();
            }
            at = point;
            ++steps;
        }
        EXPECT_GT(steps, 0);
        // It ends on the tile the goal stands on.
        EXPECT_LT(Flat(at, c.to), 1.2f);
    }
}

}  // namespace
