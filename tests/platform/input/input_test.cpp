// The input module: window events turned into pointer presses, key and gamepad state, focus loss.
#include <gtest/gtest.h>

#include "platform/ui/ui_fixture.h"

namespace {

using platform::Button;
using platform::GameObject;
using platform::Input;
using platform::Vec2;

// Motion and button events keep their position in different members of the SDL union, so the type
// decides which is filled in. `which` names the device; `SDL_TOUCH_MOUSEID` marks mouse events
// made from touches.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        event.motion.which = which;
    } else {
        event.button.x = x;
        event.button.y = y;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.which = which;
    }
    return event;
}

// SDL gives finger positions as fractions of the window from the top left, not as pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event Key(SDL_Scancode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = key;
    return event;
}

class InputTest : public UiFixture {
protected:
    Button* button = nullptr;
    int clicks = 0;

    /// A button over the top left corner, (0, 620)-(200, 720) from the bottom left, and a joystick
    /// over the lower half.
    void BuildScreen() {
        BuildUi([&](GameObject& root) {
            AddJoystick(root);
            button =
                &AddButton(root, "Menu", {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 100}}, &clicks);
        });
    }
    // Dereferences the search result, so `BuildScreen` must have run first.
    platform::Joystick& Stick() { return *GetScene().FindFirst<platform::Joystick>(); }
};

TEST_F(InputTest, IsTheEnginesInputServiceWhileItLives) {
    EXPECT_EQ(&engine.Service<Input>(), &input);
    {
        Input second(engine);
        EXPECT_EQ(&engine.Service<Input>(), &second);
    }
    // The newer input took over the service and removed it on destruction. The first one is still
    // alive but is not registered again.
    EXPECT_FALSE(engine.HasService<Input>());
}

TEST_F(InputTest, MouseWindowPositionsAreFlippedToTheBottomLeft) {
    BuildScreen();
    input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 50, 30));
    EXPECT_TRUE(input.PointerHeld());
    // The window is 720 high, so 30 from the top is 690 from the bottom.
    EXPECT_EQ(input.PointerPosition(), Vec2(50, 690));
    EXPECT_EQ(input.PressedWidget(), button);
    // Released 10 pixels away, at (60, 680) from the bottom left: still over the button, so it
    // counts as a click.
    input.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 60, 40));
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_EQ(clicks, 1);

    // A drag in the lower half steers; motion without a press does nothing.
    input.HandleEvent(Mouse(SDL_MOUSEMOTION, 500, 600));
    EXPECT_FALSE(input.PointerHeld());
    input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 300, 500));
    // A drag of 90 pixels gives full deflection and the 45 below gives half, so the tilt is
    // measured against a radius of 90.
    input.HandleEvent(Mouse(SDL_MOUSEMOTION, 390, 500));
    EXPECT_NEAR(Stick().Direction().x, 1.0f, 1e-5f);
    input.HandleEvent(Mouse(SDL_MOUSEMOTION, 300, 455));  // 45 pixels up the screen
    EXPECT_NEAR(Stick().Direction().y, 0.5f, 1e-5f);
    input.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 300, 455));
    EXPECT_EQ(Stick().Direction(), Vec2(0.0f));
}

TEST_F(InputTest, OneFingerAtATimeAndNoDoubleFromTouchMouseEvents) {
    BuildScreen();
    // 0.25 * 1280 = 320 across; 0.75 * 720 = 540 down, which is 180 from the bottom and so in the
    // joystick's half.
    input.HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));  // (320, 180) from the bottom left
    // The mouse events SDL makes from the touch are ignored.
    input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 50, 30, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(input.PointerPosition(), Vec2(320, 180));
    EXPECT_TRUE(Stick().Held());
    // A second finger neither moves nor ends the first one's press.
    input.HandleEvent(Finger(SDL_FINGERDOWN, 8, 0.05f, 0.05f));
    input.HandleEvent(Finger(SDL_FINGERUP, 8, 0.05f, 0.05f));
    EXPECT_TRUE(Stick().Held());
    // Adds 45 pixels as a fraction of the width, half of the joystick's radius.
    input.HandleEvent(Finger(SDL_FINGERMOTION, 7, 0.25f + 45.0f / 1280.0f, 0.75f));
    EXPECT_NEAR(Stick().Direction().x, 0.5f, 1e-4f);
    // The real mouse waits for the finger too.
    input.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 50, 30));
    EXPECT_TRUE(Stick().Held());
    input.HandleEvent(Finger(SDL_FINGERUP, 7, 0.3f, 0.75f));
    EXPECT_FALSE(Stick().Held());
    EXPECT_FALSE(input.PointerHeld());
}

TEST_F(InputTest, KeyAxisTable) {
    struct Case {
        std::vector<SDL_Scancode> keys;
        Vec2 expected;
    };
    // Half the root of two: diagonals keep length 1, so two keys are no faster than one.
    const float d = 0.70710678f;
    const Case cases[] = {
        {{}, {0, 0}},
        {{SDL_SCANCODE_W}, {0, 1}},
        {{SDL_SCANCODE_DOWN}, {0, -1}},
        {{SDL_SCANCODE_A}, {-1, 0}},
        {{SDL_SCANCODE_RIGHT}, {1, 0}},
        {{SDL_SCANCODE_W, SDL_SCANCODE_D}, {d, d}},
        {{SDL_SCANCODE_S, SDL_SCANCODE_LEFT}, {-d, -d}},
        {{SDL_SCANCODE_A, SDL_SCANCODE_D}, {0, 0}},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_W}, {0, 1}},
        {{SDL_SCANCODE_SPACE}, {0, 0}},
    };
    for (const Case& c : cases) {
        for (SDL_Scancode key : c.keys) input.HandleEvent(Key(key, true));
        const Vec2 axis = input.KeyAxis();
        EXPECT_NEAR(axis.x, c.expected.x, 1e-5f) << c.keys.size();
        EXPECT_NEAR(axis.y, c.expected.y, 1e-5f) << c.keys.size();
        // Releasing the keys leaves nothing held for the next case, since all cases share one
        // input.
        for (SDL_Scancode key : c.keys) {
            EXPECT_TRUE(input.KeyHeld(key));
            input.HandleEvent(Key(key, false));
        }
    }
}

TEST_F(InputTest, GamepadStateAndFocusLossReleasesEverything) {
    BuildScreen();
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    axis.caxis.value = 32767;  // pulled back
    input.HandleEvent(axis);
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    axis.caxis.value = -32768;
    input.HandleEvent(axis);
    // SDL's axis range is lopsided, yet 32767 and -32768 both come out as exactly one in size. Y
    // is negated because SDL counts down as positive. Unlike the key axis, this diagonal is not
    // shortened to length 1.
    EXPECT_EQ(input.StickAxis(), Vec2(-1, -1));
    SDL_Event press{};
    press.type = SDL_CONTROLLERBUTTONDOWN;
    press.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    input.HandleEvent(press);
    EXPECT_TRUE(input.ControllerButtonHeld(SDL_CONTROLLER_BUTTON_A));
    input.HandleEvent(Key(SDL_SCANCODE_W, true));
    // Leaves a key, a pad button, the stick and a pointer press all active at once, so the single
    // focus event has to clear each of them.
    input.PointerDown({150, 680});  // on the button

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.HandleEvent(focus);
    EXPECT_EQ(input.StickAxis(), Vec2(0.0f));
    EXPECT_FALSE(input.ControllerButtonHeld(SDL_CONTROLLER_BUTTON_A));
    EXPECT_FALSE(input.KeyHeld(SDL_SCANCODE_W));
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_EQ(button->State(), platform::ButtonState::Normal);
    // A press that was merely hidden and not dropped would turn into a click here.
    input.PointerUp();
    EXPECT_EQ(clicks, 0);  // a cancelled press does not click
}

TEST_F(InputTest, PressesFollowTheScreenSize) {
    BuildScreen();
    engine.Screen() = {2560, 1440};  // the window grew: the button is now (0, 1240)-(400, 1440)
    // The interface scales by two with the screen. At the old size x = 350 would miss the button,
    // which was 200 wide.
    Tap({350, 1300});
    EXPECT_EQ(clicks, 1);
    // Window y 100 is now 1340 from the bottom, so the flip must use the new height of 1440.
    input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 350, 100));
    EXPECT_EQ(input.PressedWidget(), button);
    input.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 350, 100));
    EXPECT_EQ(clicks, 2);
}

}  // namespace
