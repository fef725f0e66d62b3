// The output search: free and taken spots by each factory's clearance, the next socket and the
// next layer, triggers that take nothing, and the bound on the layers with its one error.
#include "carrying/output_space_search.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

#include "framework/framework_fixture.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"
#include "player/trigger_listener_component.h"
#include "scene_fixture.h"

namespace {

using platform::GameObject;
using platform::Ref;
using platform::Vec3;

/// Something lying below a socket: a box whose top stands `gap` below the socket's point.
struct Obstacle {
    // Index of the socket the thing lies under. It doubles as the box's x coordinate, because
    // socket i stands at x = i.
    int socket;
    // Measured downward from the socket. A gap under the search's clearance takes the spot: 0.45
    // blocks a clearance of 0.5 but not one of 0.4.
    float gap;
    bool trigger = false;
};

struct SearchCase {
    const char* label;
    // Handed to the search's constructor, so each case stands for a factory with its own need for
    // free height.
    float clearance;
    std::vector<Obstacle> obstacles;
    /// Where the spot found is: socket index and layer.
    int socket;
    // Counted from zero, where layer 0 is the height of the sockets themselves.
    int layer;
};
void PrintTo(const SearchCase& c, std::ostream* out) {
    *out << c.label;
}

class OutputSpaceSearchTest : public SceneFixture {
protected:
    // More than either clearance used here (0.5 and 0.4), so the bare floor alone never takes a
    // spot in layer 0.
    static constexpr float kSocketHeight = 0.6f;

    platform::PhysicsModule physics{engine};
    GameObject* factory = nullptr;
    std::vector<Ref<GameObject>> sockets;

    /// A factory object with three sockets standing `kSocketHeight` above a floor (or over
    /// nothing), and `obstacles` lying below them.
    void BuildArea(const std::vector<Obstacle>& obstacles, bool floor = true) {
        Build([&](platform::Scene& scene) {
            if (floor) {
                GameObject& ground = scene.CreateObject("Floor");
                // The box is 1 high and centred at -0.5, which puts the floor's top exactly at y =
                // 0. The obstacle heights below rely on that.
                ground.Position(Vec3(0.0f, -0.5f, 0.0f));
                ground.AddComponent<platform::BoxCollider>().size = Vec3(20.0f, 1.0f, 20.0f);
            }
            factory = &scene.CreateObject("Factory");
            // The search needs a component to act for. This one is what Owner() returns, and its
            // type and object name appear in the expected error line.
            factory->AddComponent<TriggerListenerComponent>();
            for (int i = 0; i < 3; ++i) {
                GameObject& socket = factory->CreateChild("Socket" + std::to_string(i));
                socket.Position(Vec3(static_cast<float>(i), kSocketHeight, 0.0f));
                // The order of this list is the order in which spots are tried, so it has to
                // follow the index.
                sockets.push_back(&socket);
            }
            for (const Obstacle& obstacle : obstacles) {
                GameObject& box = scene.CreateObject("Box");
                // A gap of 0.25 gives a top at 0.35. Centring the box at half of that and making
                // it 0.35 high lets it stand on y = 0.
                const float top = kSocketHeight - obstacle.gap;
                box.Position(Vec3(static_cast<float>(obstacle.socket), top * 0.5f, 0.0f));
                auto& collider = box.AddComponent<platform::BoxCollider>();
                // At 0.3 wide the box reaches 0.15 to each side of its socket. With sockets 1
                // apart, it can't block a neighbour.
                collider.size = Vec3(0.3f, top, 0.3f);
                collider.isTrigger = obstacle.trigger;
            }
        });
    }

    // Layers are 0.4 apart, so layer 1 lies at y = 1.0 and layer 4 at y = 2.2.
    Vec3 Spot(int socket, int layer) const {
        return Vec3(static_cast<float>(socket), kSocketHeight + 0.4f * static_cast<float>(layer),
                    0.0f);
    }
    // Valid only after BuildArea, which creates the factory object.
    const platform::Component& Owner() const {
        return *factory->GetComponent<TriggerListenerComponent>();
    }
};

class OutputSpots : public OutputSpaceSearchTest,
                    public ::testing::WithParamInterface<SearchCase> {};

TEST_P(OutputSpots, AreFoundBySocketThenByLayer) {
    const SearchCase& c = GetParam();
    BuildArea(c.obstacles);
    OutputSpaceSearch search(c.clearance);
    // Twenty layers is far above the highest layer a case expects, so the bound plays no part
    // here.
    const Vec3 found = search.Find(Owner(), sockets, 20);
    EXPECT_NEAR(glm::distance(found, Spot(c.socket, c.layer)), 0.0f, 1e-5f)
        << found.x << " " << found.y << " " << found.z;
}

// In layer_full the tops stand at 0.35, and layer 1 at 1.0 is 0.65 above them, which exceeds 0.5,
// so socket 0 is free there. In low_thing_leaves_spot_free the last gap, 0.55, also exceeds 0.5,
// so socket 2 stays usable in layer 0.
INSTANTIATE_TEST_SUITE_P(
    Areas, OutputSpots,
    ::testing::Values(
        SearchCase{"empty_area", 0.5f, {}, 0, 0},
        SearchCase{"first_taken", 0.5f, {{0, 0.25f}}, 1, 0},
        SearchCase{"first_two_taken", 0.5f, {{0, 0.25f}, {1, 0.1f}}, 2, 0},
        SearchCase{"layer_full", 0.5f, {{0, 0.25f}, {1, 0.25f}, {2, 0.25f}}, 0, 1},
        SearchCase{"low_thing_leaves_spot_free", 0.5f, {{0, 0.25f}, {1, 0.25f}, {2, 0.55f}}, 2, 0},
        SearchCase{"gap_taken_by_refinery", 0.5f, {{0, 0.45f}}, 1, 0},
        SearchCase{"gap_free_for_squeezer", 0.4f, {{0, 0.45f}}, 0, 0},
        SearchCase{"trigger_takes_nothing", 0.5f, {{0, 0.25f, true}}, 0, 0}),
    [](const ::testing::TestParamInfo<SearchCase>& test) { return std::string(test.param.label); });

TEST_F(OutputSpaceSearchTest, PastTheBoundTheTopLayerSearchedIsUsedAndReportedOnce) {
    framework_test::LogCapture log;
    // With no floor and no boxes, no spot in the searched layers counts as free, which forces the
    // fallback.
    BuildArea({}, false);
    OutputSpaceSearch search(0.5f);
    // Five layers are numbered 0 to 4, so the fallback is the first socket at layer 4. The second
    // identical call must return the same spot without adding another error.
    EXPECT_NEAR(glm::distance(search.Find(Owner(), sockets, 5), Spot(0, 4)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(search.Find(Owner(), sockets, 5), Spot(0, 4)), 0.0f, 1e-5f);
    int errors = 0;
    // The comparison with 0 counts only lines that begin with this text, each adding one to the
    // sum.
    for (const std::string& line : log.Lines())
        errors += line.find(
                      "error: TriggerListenerComponent on \"Factory\": no free output spot in 5 "
                      "layers") == 0;
    EXPECT_EQ(errors, 1) << ::testing::PrintToString(log.Lines());
}

TEST_F(OutputSpaceSearchTest, RefusesAnAreaWithoutSocketsOrLayers) {
    BuildArea({});
    OutputSpaceSearch search(0.5f);
    // The three refusals are separate: no sockets at all, a list whose only socket is an empty
    // reference, and a bound of zero layers with good sockets.
    EXPECT_THROW(search.Find(Owner(), {}, 5), std::logic_error);
    EXPECT_THROW(search.Find(Owner(), {Ref<GameObject>()}, 5), std::logic_error);
    EXPECT_THROW(search.Find(Owner(), sockets, 0), std::logic_error);
}

}  // namespace
