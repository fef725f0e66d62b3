// The floating joystick: where presses start it, the direction a drag gives, release, and the
// keyboard and gamepad fallbacks.
#include <gtest/gtest.h>

#include "platform/ui/ui_fixture.h"

namespace {

using platform::GameObject;
using platform::Joystick;
using platform::Vec2;

void ExpectVec(const Vec2& actual, const Vec2& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

class JoystickTest : public UiFixture {
protected:
    // Points into the tree that BuildUi makes and is null until then, so a test has to build
    // before it uses this or Base().
    Joystick* joystick = nullptr;

    void BuildJoystick(int width = 1280, int height = 720) {
        BuildUi([&](GameObject& root) { joystick = &AddJoystick(root); }, width, height);
    }
    GameObject& Base() { return joystick->background->Owner(); }

    // The event starts zeroed and carries just a type and a scancode, so a key is named by its
    // place on the keyboard and not by the character it types.
    SDL_Event Key(SDL_Scancode key, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = key;
        return event;
    }
    // SDL reports an axis as a signed 16-bit number, -32768 to 32767, and its vertical axis is
    // negative when the stick is pushed forward.
    SDL_Event Stick(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.axis = static_cast<Uint8>(axis);
        event.caxis.value = value;
        return event;
    }
};

// Press and offset are in screen pixels with y upwards; the drag ends at their sum.
struct DragCase {
    const char* name;
    Vec2 press;
    Vec2 offset;
    Vec2 expected;
};

// The expected values follow from a radius of 90 at canvas scale 1. A drag of 45 gives 45 / 90 =
// 0.5. A drag of 8 gives 0.089 and is cut to zero, while 10 gives 0.111 and is passed on as it is,
// not stretched to start from zero. The zone ends at half the height, 360 of 720, and that edge no
// longer belongs to it.
TEST_F(JoystickTest, DirectionFromDragTable) {
    const float diagonal = 0.70710678f;
    const DragCase cases[] = {
        {"half way right", {300, 200}, {45, 0}, {0.5f, 0}},
        {"full up", {300, 200}, {0, 90}, {0, 1}},
        {"beyond the radius is clamped", {300, 200}, {400, 0}, {1, 0}},
        {"diagonal beyond the radius keeps its angle",
         {300, 200},
         {-200, -200},
         {-diagonal, -diagonal}},
        {"inside the dead zone", {300, 200}, {8, 0}, {0, 0}},
        {"just past the dead zone", {300, 200}, {0, -10}, {0, -10.0f / 90.0f}},
        {"press in the upper half does nothing", {300, 500}, {90, 0}, {0, 0}},
        {"press at the zone's top edge is outside", {300, 360}, {90, 0}, {0, 0}},
    };
    // One joystick serves all rows, so each row has to end with PointerUp before the next one
    // presses.
    BuildJoystick();
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        Drag(c.press, c.press + c.offset);
        ExpectVec(joystick->Direction(), c.expected);
        EXPECT_FLOAT_EQ(joystick->Horizontal(), joystick->Direction().x);
        EXPECT_FLOAT_EQ(joystick->Vertical(), joystick->Direction().y);
        input.PointerUp();
        ExpectVec(joystick->Direction(), {0, 0});
    }
}

TEST_F(JoystickTest, RadiusIsInReferencePixels) {
    BuildJoystick(2560, 1440);  // canvas scale 2: full deflection takes 180 screen pixels
    // The 90 screen pixels are 45 reference pixels at scale 2, half of the radius of 90.
    Drag({600, 300}, {690, 300});
    ExpectVec(joystick->Direction(), {0.5f, 0});
}

TEST_F(JoystickTest, BaseAppearsAtThePressAndHidesOnRelease) {
    BuildJoystick();
    EXPECT_FALSE(Base().ActiveSelf());
    // A drag of 300 is far beyond the radius, so the knob should stop at 400 + 90 = 490 while the
    // base stays centred on the press.
    Drag({400, 150}, {400 + 300, 150});
    ASSERT_TRUE(Base().ActiveInHierarchy());
    EXPECT_TRUE(joystick->Held());
    ExpectVec(joystick->background->ScreenRect().Center(), {400, 150}, 1e-3f);
    // The knob stops at the radius however far the drag goes.
    ExpectVec(joystick->handle->ScreenRect().Center(), {490, 150}, 1e-3f);
    input.PointerUp();
    EXPECT_FALSE(Base().ActiveSelf());
    EXPECT_FALSE(joystick->Held());
    ExpectVec(joystick->handle->anchoredPosition, {0, 0});
}

TEST_F(JoystickTest, AButtonInTheZoneTakesThePressWhateverTheOrder) {
    int clicks = 0;
    BuildUi([&](GameObject& root) {
        // Covers (100, 100) to (200, 200), so the press at (150, 150) lands on it and the end of
        // the drag at x = 250 lies outside it.
        AddButton(root, "Buy", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 100}}, &clicks);
        joystick = &AddJoystick(root);  // drawn after the button, still beneath it for presses
    });
    Drag({150, 150}, {250, 150});
    EXPECT_FALSE(joystick->Held());
    ExpectVec(joystick->Direction(), {0, 0});
    // Brings the pointer back over the button before the release, which then counts as a click.
    input.PointerMove({150, 150});
    input.PointerUp();
    EXPECT_EQ(clicks, 1);
}

TEST_F(JoystickTest, KeysSteerWhenNoPressHoldsIt) {
    BuildJoystick();
    input.HandleEvent(Key(SDL_SCANCODE_W, true));
    ExpectVec(joystick->Direction(), {0, 1});
    input.HandleEvent(Key(SDL_SCANCODE_LEFT, true));
    // W is still down, so up and left add to (-1, 1), which is cut to length 1.
    ExpectVec(joystick->Direction(), {-0.70710678f, 0.70710678f});
    // A held press wins over the keys.
    Drag({300, 200}, {300 + 45, 200});
    ExpectVec(joystick->Direction(), {0.5f, 0});
    // Both keys are still down at this point and have to be released too before the direction can
    // return to zero.
    input.PointerUp();
    input.HandleEvent(Key(SDL_SCANCODE_W, false));
    input.HandleEvent(Key(SDL_SCANCODE_LEFT, false));
    ExpectVec(joystick->Direction(), {0, 0});
}

TEST_F(JoystickTest, StickSteersWhenNoKeyIsHeldWithTheDeadZone) {
    BuildJoystick();
    // 16384 / 32767 is slightly more than 0.5, hence the wider tolerance below.
    input.HandleEvent(Stick(SDL_CONTROLLER_AXIS_LEFTX, 16384));
    input.HandleEvent(Stick(SDL_CONTROLLER_AXIS_LEFTY, -16384));  // pushed forward
    ExpectVec(joystick->Direction(), {0.5f, 0.5f}, 1e-3f);
    input.HandleEvent(Key(SDL_SCANCODE_D, true));
    // The stick is still at half deflection on both axes. A result of exactly (1, 0) shows that a
    // key replaces it and is not added to it.
    ExpectVec(joystick->Direction(), {1, 0});
    input.HandleEvent(Key(SDL_SCANCODE_D, false));
    // 1500 / 32767 is about 0.046, below the dead zone.
    input.HandleEvent(Stick(SDL_CONTROLLER_AXIS_LEFTX, 1500));
    input.HandleEvent(Stick(SDL_CONTROLLER_AXIS_LEFTY, 0));
    ExpectVec(joystick->Direction(), {0, 0});  // a resting stick's drift
    joystick->keyboardAndGamepad = false;
    input.HandleEvent(Stick(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    ExpectVec(joystick->Direction(), {0, 0});
}

TEST_F(JoystickTest, DisablingWhileHeldReleasesIt) {
    BuildJoystick();
    Drag({300, 200}, {390, 200});
    // The pointer stays down from here to the end of the test. The direction has to drop to zero
    // at once, before any Step.
    joystick->Owner().SetActive(false);
    ExpectVec(joystick->Direction(), {0, 0});
    input.HandleEvent(Key(SDL_SCANCODE_W, true));
    ExpectVec(joystick->Direction(), {0, 0});  // an inactive joystick does not steer at all
    joystick->Owner().SetActive(true);
    Step();
    EXPECT_FALSE(joystick->Held());
    EXPECT_FALSE(Base().ActiveSelf());
    // W went down while the joystick was inactive, but the input kept its state, so it steers as
    // soon as the joystick is active again.
    ExpectVec(joystick->Direction(), {0, 1});
    // The old press's drags no longer steer it.
    input.PointerMove({390, 290});
    EXPECT_FALSE(joystick->Held());
}

TEST(JoystickDeadZoneTest, ClampsAndCutsTable) {
    struct Case {
        Vec2 deflection;
        float deadZone;
        Vec2 expected;
    };
    // The dead zone is compared with the length of the deflection, not with each axis: (0.5, 0.5)
    // has length 0.707 and is cut by 0.8. A length equal to the dead zone is kept. (3, 4) has
    // length 5 and is scaled to (0.6, 0.8). Zero deflection with a zero dead zone must give zero
    // and not divide by its length.
    const Case cases[] = {
        {{0.05f, 0}, 0.1f, {0, 0}}, {{0.1f, 0}, 0.1f, {0.1f, 0}}, {{3, 4}, 0.1f, {0.6f, 0.8f}},
        {{0, 0}, 0.0f, {0, 0}},     {{0.5f, 0.5f}, 0.8f, {0, 0}},
    };
    for (const Case& c : cases)
        ExpectVec(Joystick::ApplyDeadZone(c.deflection, c.deadZone), c.expected);
}

}  // namespace
