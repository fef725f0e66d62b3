// Pressing buttons with a gamepad, a mouse and a finger: the focus moves to the nearest
// interactable button in the pushed direction, A clicks it, and no kind of press on a button
// moves the floating joystick beneath it.
#include "platform/input/button_focus.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/ui/ui_fixture.h"

namespace {

using platform::Button;
using platform::GameObject;
using platform::Vec2;

SDL_Event ControllerButton(SDL_GameControllerButton button) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERBUTTONDOWN;
    event.cbutton.button = static_cast<Uint8>(button);
    event.cbutton.state = SDL_PRESSED;
    return event;
}

SDL_Event Stick(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = static_cast<Uint8>(axis);
    event.caxis.value = value;
    return event;
}

/// Five buttons in a plus with the middle one greyed out of reach:
///            Up
///   Left  [Middle]  Right      (Middle not interactable)
///           Down
/// and a far one, FarRight, beyond Right.
class ButtonFocusTest : public UiFixture {
protected:
    std::map<std::string, int> clicks;
    std::map<std::string, Button*> buttons;

    void SetUp() override {
        BuildUi([&](GameObject& root) {
            const std::pair<const char*, Vec2> places[] = {
                {"Middle", {640, 360}}, {"Up", {640, 560}},    {"Down", {640, 160}},
                {"Left", {340, 360}},   {"Right", {940, 380}}, {"FarRight", {1200, 360}},
            };
            for (const auto& [name, center] : places)
                buttons[name] = &AddButton(
                    root, name, {{0, 0}, {0, 0}, {0.5f, 0.5f}, center, {100, 60}}, &clicks[name]);
        });
        buttons["Middle"]->Interactable(false);
    }

    std::string FocusedName() {
        const Button* focused = input.Focus().Focused();
        return focused ? focused->Owner().Name() : "none";
    }
};

TEST_F(ButtonFocusTest, DpadMovesToTheNearestButtonThatWay) {
    // The first push takes the first interactable button in drawing order; Middle is skipped.
    input.HandleEvent(ControllerButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
    EXPECT_EQ(FocusedName(), "Up");
    const struct {
        SDL_GameControllerButton push;
        const char* expected;
    } steps[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, "Up"},        // nothing above: stays
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Down"},    // straight down, past the greyed Middle
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Left"},    // up and left, within 60 degrees
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Right"},  // nearer than FarRight
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "FarRight"}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Right"},
    };
    for (const auto& step : steps) {
        input.HandleEvent(ControllerButton(step.push));
        EXPECT_EQ(FocusedName(), step.expected);
    }
    EXPECT_TRUE(buttons["Right"]->Focused());
    EXPECT_FALSE(buttons["FarRight"]->Focused()) << "the old focus is told it lost it";
}

TEST_F(ButtonFocusTest, AClicksTheFocusedButtonOnlyWhileItIsInteractable) {
    input.HandleEvent(ControllerButton(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(clicks["Up"], 0) << "no focus yet: nothing clicked";
    input.HandleEvent(ControllerButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    input.HandleEvent(ControllerButton(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(clicks["Up"], 1);
    buttons["Up"]->Interactable(false);
    input.HandleEvent(ControllerButton(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(clicks["Up"], 1);
    EXPECT_EQ(FocusedName(), "none");
    // The next push finds a button again.
    input.HandleEvent(ControllerButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    EXPECT_EQ(FocusedName(), "Down");
}

TEST_F(ButtonFocusTest, StickMovesTheFocusOncePerPushWithoutAJoystick) {
    input.HandleEvent(ControllerButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN));  // focus on Up
    input.HandleEvent(Stick(SDL_CONTROLLER_AXIS_LEFTY, 32000));            // down
    EXPECT_EQ(FocusedName(), "Down");
    input.HandleEvent(Stick(SDL_CONTROLLER_AXIS_LEFTY, 31000));  // still held: no second move
    EXPECT_EQ(FocusedName(), "Down");
    input.HandleEvent(Stick(SDL_CONTROLLER_AXIS_LEFTY, 0));
    input.HandleEvent(Stick(SDL_CONTROLLER_AXIS_LEFTX, 32000));
    EXPECT_EQ(FocusedName(), "Right");
}

TEST_F(ButtonFocusTest, APointerPressTakesTheFocusAway) {
    input.HandleEvent(ControllerButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    ASSERT_EQ(FocusedName(), "Up");
    input.PointerDown({10, 10});
    EXPECT_EQ(FocusedName(), "none");
    EXPECT_FALSE(buttons["Up"]->Focused());
}

/// A button inside the lower-half joystick zone, drawn beneath the joystick.
class PressOverJoystickTest : public UiFixture {
protected:
    int clicks = 0;
    platform::Joystick* joystick = nullptr;
};

TEST_F(PressOverJoystickTest, NoKindOfPressOnAButtonMovesTheJoystick) {
    BuildUi([&](GameObject& root) {
        AddButton(root, "Buy", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 100}}, &clicks);
        joystick = &AddJoystick(root);
    });
    // Window pixels from the top left: the button covers 100..200 across, 520..620 down.
    const auto mouse = [&](Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        input.HandleEvent(event);
    };
    const auto finger = [&](Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = 7;
        event.tfinger.x = static_cast<float>(x) / 1280.0f;
        event.tfinger.y = static_cast<float>(y) / 720.0f;
        input.HandleEvent(event);
    };
    const struct {
        const char* name;
        std::function<void()> press;
    } cases[] = {
        {"mouse",
         [&] {
             mouse(SDL_MOUSEBUTTONDOWN, 150, 570);
             mouse(SDL_MOUSEMOTION, 300, 570);
             Step();
             mouse(SDL_MOUSEMOTION, 150, 570);
             mouse(SDL_MOUSEBUTTONUP, 150, 570);
         }},
        {"touch",
         [&] {
             finger(SDL_FINGERDOWN, 150, 570);
             finger(SDL_FINGERMOTION, 300, 570);
             Step();
             finger(SDL_FINGERMOTION, 150, 570);
             finger(SDL_FINGERUP, 150, 570);
         }},
        {"gamepad",
         [&] {
             input.HandleEvent(ControllerButton(SDL_CONTROLLER_BUTTON_DPAD_UP));
             input.HandleEvent(ControllerButton(SDL_CONTROLLER_BUTTON_A));
             Step();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = clicks;
        c.press();
        EXPECT_EQ(clicks, before + 1);
        EXPECT_FALSE(joystick->Held());
        EXPECT_EQ(joystick->Direction(), Vec2(0.0f));
        Step();
        EXPECT_EQ(joystick->Direction(), Vec2(0.0f));
    }
}

}  // namespace
