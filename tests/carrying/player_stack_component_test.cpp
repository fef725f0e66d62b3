// The cube stack: the pile's heights in picking order, the transfer that hands the top cube
// first to the squeezer as each arrives, and the holder's hiding.
#include "carrying/player_stack_component.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "carrying_fixture.h"

namespace carrying_test {
namespace {

class PlayerStackComponentTest : public CarryingFixture {
protected:
    // Filled in by SetUp, so every test starts with a squeezer in the scene.
    SqueezerComponent* squeezer = nullptr;

    void SetUp() override {
        BuildGame([&](platform::Scene& scene) { squeezer = &AddSqueezer(scene); });
    }

    /// `count` cubes put on the stack directly, left to settle.
    std::vector<GameObject*> Piled(int count) {
        std::vector<GameObject*> cubes;
        for (int i = 0; i < count; ++i) {
            // Each cube starts on the floor at a different place, so its position in the pile
            // can't be right by chance.
            cubes.push_back(
                &Spawn(rockCube, Vec3(1.0f + 0.5f * static_cast<float>(i), 0.2f, 1.0f)));
            // The tilt gives the stack something to undo. Without it the upright check would pass
            // even if rotation were ignored.
            cubes.back()->Rotation(platform::EulerDegrees(Vec3(0.0f, 40.0f, 10.0f)));
            // Goes straight to the stack and not through the interaction event, so the bag
            // system's picking rules play no part.
            stack->AddItemInStack(*cubes.back());
        }
        StepSeconds(0.6);
        return cubes;
    }
};

TEST_F(PlayerStackComponentTest, CubesPileOffsetApartInPickingOrderUprightAndStill) {
    const std::vector<GameObject*> cubes = Piled(3);
    ASSERT_EQ(stack->objects().size(), 3u);
    // Cube i rests 0.4 * i above the holder: 0, 0.4 and 0.8. The list keeps the same order, bottom
    // cube first.
    for (int i = 0; i < 3; ++i) {
        const GameObject& cube = *cubes[static_cast<std::size_t>(i)];
        EXPECT_EQ(stack->objects()[static_cast<std::size_t>(i)].Get(), &cube);
        EXPECT_EQ(cube.Parent(), stackCenter);
        const Vec3 local = cube.LocalPosition();
        EXPECT_NEAR(local.x, 0.0f, 1e-3f) << "cube " << i;
        EXPECT_NEAR(local.y, 0.4f * static_cast<float>(i), 1e-3f) << "cube " << i;
        EXPECT_NEAR(local.z, 0.0f, 1e-3f) << "cube " << i;
        // A quaternion and its negative describe the same rotation, so the absolute value is
        // compared. A result of 1 means no rotation relative to the holder.
        EXPECT_NEAR(std::abs(glm::dot(cube.LocalRotation(), platform::IdentityQuat())), 1.0f,
                    1e-4f);
        EXPECT_TRUE(cube.GetComponent<platform::RigidBody>()->IsKinematic());
        EXPECT_FALSE(cube.GetComponent<platform::BoxCollider>()->Enabled());
        // Cubes stay visible on the stack, unlike items in the backpack, which are hidden.
        EXPECT_TRUE(cube.ActiveInHierarchy());
    }
}

TEST_F(PlayerStackComponentTest, TransferHandsTheTopCubeFirstToTheSqueezerAsEachArrives) {
    const std::vector<GameObject*> cubes = Piled(3);
    const TransferHandle transfer = stack->Transfer(squeezer->Owner(), 3, 0.0f);
    // No time has passed yet, so the cube is loose and visible but the squeezer hasn't received
    // it.
    EXPECT_EQ(cubes[2]->Parent(), nullptr) << "the top cube leaves at once";
    EXPECT_TRUE(cubes[2]->ActiveSelf());
    EXPECT_TRUE(Waiting(*squeezer).empty());

    // The first flight ends after 150 ms. The cube then lies at the squeezer's input, hidden, and
    // is on its waiting list.
    StepSeconds(0.15);
    ASSERT_EQ(Waiting(*squeezer).size(), 1u);
    EXPECT_EQ(&Waiting(*squeezer)[0]->Owner(), cubes[2]);
    EXPECT_FALSE(cubes[2]->ActiveSelf());
    EXPECT_NEAR(glm::distance(cubes[2]->Position(), squeezer->Input()->Position()), 0.0f, 1e-3f);

    // Makes 0.45 s in all, three cubes at 150 ms each. The waiting list ends up in the reverse of
    // the picking order.
    StepSeconds(0.3);
    EXPECT_TRUE(transfer.Done());
    ASSERT_EQ(Waiting(*squeezer).size(), 3u);
    EXPECT_EQ(&Waiting(*squeezer)[1]->Owner(), cubes[1]);
    EXPECT_EQ(&Waiting(*squeezer)[2]->Owner(), cubes[0]);
    // Whoever started the transfer reads the result here: all three handed over and none left
    // among those sent.
    EXPECT_EQ(transfer.Progress().handedOver, 3);
    EXPECT_TRUE(transfer.Progress().sent.empty());
    EXPECT_EQ(squeezer->Resources(), 0) << "counting the delivery is the bag system's part";
}

TEST_F(PlayerStackComponentTest, TransferOnlyGoesToASqueezer) {
    Piled(1);
    // A plain object without a squeezer component.
    GameObject& elsewhere = GetScene().CreateObject("Elsewhere");
    EXPECT_THROW(stack->Transfer(elsewhere, 1, 0.0f), std::logic_error);
    // The refusal has to come before any cube is taken off, so the stack is unchanged after the
    // exception.
    EXPECT_EQ(stack->objects().size(), 1u);
}

TEST_F(PlayerStackComponentTest, HideAndShowSwitchesTheHolder) {
    const std::vector<GameObject*> cubes = Piled(2);
    // Passing true hides. Only the holder is switched, and the cubes disappear and return with it
    // as its children.
    stack->HideAndShow(true);
    EXPECT_FALSE(stackCenter->ActiveSelf());
    EXPECT_FALSE(cubes[0]->ActiveInHierarchy());
    stack->HideAndShow(false);
    EXPECT_TRUE(stackCenter->ActiveSelf());
    EXPECT_TRUE(cubes[1]->ActiveInHierarchy());
}

TEST_F(PlayerStackComponentTest, ClearDestroysTheCubes) {
    const std::vector<GameObject*> cubes = Piled(2);
    // Taken before Clear(), because the plain pointers in cubes are no longer valid afterwards,
    // while this reference turns false.
    const Ref<GameObject> first(cubes[0]);
    stack->Clear();
    EXPECT_TRUE(stack->objects().empty());
    EXPECT_FALSE(first);
}

}  // namespace
}  // namespace carrying_test
