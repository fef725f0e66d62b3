// Steering the character: the joystick through PlayerInput, walking, falling and turning in
// PlayerMovement, and the "Speed" and "Die" parameters of PlayerAnimator.
#include <gtest/gtest.h>

#include <cmath>

#include "allocation_counter.h"
#include "player_scene_fixture.h"

namespace {

using platform::Vec2;
using platform::Vec3;

// Steers the character by holding a joystick deflection, stepping frames and comparing its path,
// its facing and the animator's parameters. The deflection becomes Game().playerInput, a direction
// of length one or zero, which gives the walk its direction and "Speed" its 1 or 0. BuildAndSettle
// comes before the stick is held, and start positions are read after it, so settling does not
// count as movement.
constexpr float kSpeed = 3.5f;
// Must equal the frame length Step uses by default, since expected distances are computed from it.
constexpr float kFrame = 1.0f / 60.0f;

/// Angle in degrees between the character's facing and `direction` in the ground plane.
float AngleTo(const platform::GameObject& object, const Vec3& direction) {
    const float cosine = glm::dot(glm::normalize(object.Forward()), glm::normalize(direction));
    // Rounding can push the cosine slightly past 1, where acos returns NaN. The angle is unsigned,
    // 0 to 180, so it does not tell left from right.
    return glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f)));
}

class PlayerMovementTest : public PlayerSceneFixture {};

struct DeflectionCase {
    const char* name;
    Vec2 deflection;
};

TEST_F(PlayerMovementTest, AnyDeflectionWalksAtFullSpeedInItsDirection) {
    const DeflectionCase cases[] = {
        {"small deflection right", {0.2f, 0.0f}},
        {"full deflection up the screen", {0.0f, 1.0f}},
        {"half deflection down-left", {-0.35f, -0.35f}},
        {"beyond the radius", {0.0f, -3.0f}},
    };
    // Built once for the whole table: position and facing carry over, so each case measures from
    // its own start.
    BuildAndSettle();
    for (const DeflectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Hold(c.deflection);
        const Vec3 start = character->Position();
        Step(30);
        const Vec3 moved = character->Position() - start;
        // 30 frames are 0.5 s, so 1.75 units whatever the deflection's length; down-left gives
        // about -1.237 on each axis. The full distance is expected even while the character is
        // still turning, so walking follows the input and not the facing.
        const Vec2 expected = glm::normalize(c.deflection) * kSpeed * (30 * kFrame);
        // Screen up steers along world +Z.
        EXPECT_NEAR(moved.x, expected.x, 1e-3f);
        EXPECT_NEAR(moved.z, expected.y, 1e-3f);
        EXPECT_NEAR(moved.y, 0.0f, 1e-3f);
        EXPECT_NEAR(glm::length(Game().playerInput), 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1.0f);
    }
}

TEST_F(PlayerMovementTest, ReleasedJoystickStopsAndKeepsTheFacing) {
    BuildAndSettle();
    Hold({1.0f, 0.0f});
    // After 60 frames the quarter turn has closed to about 0.03 degrees, so the facing is
    // practically at rest when it is stored.
    Step(60);
    const platform::Quat facing = character->Rotation();
    Release();
    // The release takes effect in this frame; the resting position is read after it.
    Step();
    const Vec3 rest = character->Position();
    Step(30);
    EXPECT_EQ(Game().playerInput, Vec2(0.0f));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.0f);
    EXPECT_NEAR(glm::distance(character->Position(), rest), 0.0f, 1e-4f);
    // q and -q are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(character->Rotation(), facing)), 1.0f, 1e-6f);
}

TEST_F(PlayerMovementTest, OffTheGroundFallsAtConstantSpeedWhileSteering) {
    BuildAndSettle({.floor = false, .height = 50.0f});
    Hold({1.0f, 0.0f});
    const Vec3 start = character->Position();
    Step(30);
    const Vec3 half = character->Position();
    Step(30);
    const Vec3 end = character->Position();
    // 9.8 units per second straight down, not accelerating: both halves drop the same.
    EXPECT_NEAR(start.y - half.y, 9.8f * 0.5f, 1e-3f);
    EXPECT_NEAR(half.y - end.y, 9.8f * 0.5f, 1e-3f);
    // Falling takes nothing from the walk: 60 frames are one second, so the full 3.5 units.
    EXPECT_NEAR(end.x - start.x, kSpeed, 1e-3f);
    EXPECT_NEAR(end.z - start.z, 0.0f, 1e-4f);
}

TEST_F(PlayerMovementTest, TurningClosesAnEighthOfTheAngleEachFrameAt60Fps) {
    BuildAndSettle();
    ASSERT_NEAR(AngleTo(*character, {1, 0, 0}), 90.0f, 1e-3f);
    Hold({1.0f, 0.0f});
    float remaining = 90.0f;
    for (int frame = 1; frame <= 12; ++frame) {
        Step();
        // The share is taken from what is left, not from the start: 90, 78.75, 68.9 and so on,
        // about 18.1 after 12 frames.
        remaining *= 7.0f / 8.0f;
        EXPECT_NEAR(AngleTo(*character, {1, 0, 0}), remaining, 0.02f) << "frame " << frame;
    }
}

TEST_F(PlayerMovementTest, AFrameLongerThanTheTurnTimeTurnsFullyAtOnce) {
    BuildAndSettle();
    Hold({-1.0f, 0.0f});
    // An eighth per 1/60 s makes a whole turn at 8/60 = 0.133 s. At 0.2 s the share has to be
    // capped at one, or the character would turn past its goal.
    Step(1, 0.2f);
    EXPECT_NEAR(AngleTo(*character, {-1, 0, 0}), 0.0f, 0.05f);
    // The facing stays level: the character turns about the vertical only.
    EXPECT_NEAR(character->Forward().y, 0.0f, 1e-5f);
}

TEST_F(PlayerMovementTest, FrozenMovementNeitherMovesNorFallsNorTurns) {
    BuildAndSettle({.floor = false, .height = 50.0f});
    Hold({0.0f, 1.0f});
    Step(2);
    ASSERT_FLOAT_EQ(animator->GetFloat("Speed"), 1.0f);
    Game().stopMoving = true;
    // A new direction while frozen, so any input that got through would show as a move or a turn.
    Hold({1.0f, 0.0f});
    // Read before the next step, so the very first frozen frame is held to the same standard.
    const Vec3 frozenAt = character->Position();
    const platform::Quat facing = character->Rotation();
    Step();
    EXPECT_EQ(Game().playerInput, Vec2(0.0f));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.0f);
    Step(30);
    EXPECT_EQ(character->Position(), frozenAt);
    EXPECT_EQ(character->Rotation(), facing);

    // Releasing the flag resumes on the next frame, with nothing else reset.
    Game().stopMoving = false;
    // The stick is still held from before. One frame walks 3.5 / 60 = 0.058 and falls 9.8 / 60 =
    // 0.163, with no catching up for the frozen time.
    Step();
    EXPECT_NEAR(character->Position().x - frozenAt.x, kSpeed * kFrame, 1e-4f);
    EXPECT_NEAR(frozenAt.y - character->Position().y, 9.8f * kFrame, 1e-4f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1.0f);
}

TEST_F(PlayerMovementTest, SpeedIsCopiedOnceAtInitialisation) {
    BuildAndSettle();
    // Set after initialisation: if it were read live, the second of walking below would cover 10
    // units instead of 3.5.
    Game().playerSpeed = 10.0f;
    Hold({1.0f, 0.0f});
    const Vec3 start = character->Position();
    Step(60);
    EXPECT_NEAR(character->Position().x - start.x, kSpeed, 1e-3f);
}

TEST_F(PlayerMovementTest, DieSetsTheAnimatorFlag) {
    BuildAndSettle();
    auto& system = Boot().GetSystem<PlayerAnimator>();
    system.Die(true);
    // No step in between: Die writes the flag during the call.
    EXPECT_TRUE(animator->GetBool("Die"));
    system.Die(false);
    EXPECT_FALSE(animator->GetBool("Die"));
}

TEST_F(PlayerMovementTest, AGameScreenWithoutJoystickIsNamedAtInitialisation) {
    // The capture has to exist before BuildGame, because the message is logged while the game
    // initialises.
    framework_test::LogCapture log;
    BuildGame({.joystickSet = false});
    EXPECT_TRUE(log.Contains("GameUI on \"Canvas/GameUI\": joystick is not set"))
        << ::testing::PrintToString(log.Lines());
}

}  // namespace

namespace {

TEST_F(PlayerMovementTest, SteadyWalkingFramesAllocateNothing) {
    BuildAndSettle();
    Hold({0.6f, 0.3f});
    // Thirty frames of warm-up keep one-time allocations of the first walking frames out of the
    // count.
    Step(30);
    // Whole frames: input, the state's pipeline, the controller's sweeps and the animator.
    test_support::AllocationCounter counter;
    Step(60);
    EXPECT_EQ(counter.Count(), 0u);
}

}  // namespace
