// The input module: turns window events (mouse, touch, keyboard, game controller) into pointer
// presses for the UI and keeps the state of keys and gamepads.
#pragma once

#include <SDL.h>

#include <array>
#include <vector>

#include "platform/core/object.h"
#include "platform/engine.h"
#include "platform/input/button_focus.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/ui_raycaster.h"

namespace platform {

/// Input for one engine. Constructing it adds it to the engine as a module and provides it as the
/// `Input` service (the joystick reads keys and sticks through it).
///
/// One pointer at a time: the left mouse button or the first finger down; other fingers are
/// ignored until it lifts. Pointer positions are screen pixels from the bottom left, as the UI lays
/// out. A press goes at once to the widget under it (see UiRaycaster); that widget gets the
/// press's drags and release wherever the pointer goes. Headless runs and tests press through
/// PointerDown, PointerMove and PointerUp directly. With a window:
///   platform::Input input(engine);
///   window.AddEventListener([&](const SDL_Event& event) { input.HandleEvent(event); });
///
/// A game controller presses buttons through a focus (see ButtonFocus): the d-pad moves it to
/// the nearest interactable button that way, and so does a push of the left stick while no
/// active joystick steers with the stick; A clicks the focused button. A press of the mouse or a
/// finger takes the focus away. Neither kind of press reaches the joystick through a button.
class Input final : public EngineModule {
public:
    /// Joins `engine` as a module and as its Input service.
    explicit Input(Engine& engine);
    /// Leaves the engine and closes the game controllers it opened.
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    /// Takes one window event; give it every event the window pumps.
    void HandleEvent(const SDL_Event& event);

    // Pointer -----------------------------------------------------------------------------------

    /// Presses the pointer at `position`; a press already held is released first.
    void PointerDown(const Vec2& position);
    /// Moves the pointer; drags the pressed widget while held.
    void PointerMove(const Vec2& position);
    /// Releases the pointer; does nothing when it is not held.
    void PointerUp();
    /// Whether the pointer is pressed.
    bool PointerHeld() const { return pointerHeld_; }
    /// Where the pointer is (or was last).
    const Vec2& PointerPosition() const { return pointerPosition_; }
    /// The widget holding the current press, or null.
    Component* PressedWidget() const { return pressed_.Get(); }

    // Keys and gamepads -------------------------------------------------------------------------

    /// Whether the key is held down.
    bool KeyHeld(SDL_Scancode key) const;
    /// Whether the button is held on any game controller.
    bool ControllerButtonHeld(SDL_GameControllerButton button) const;
    /// Steering from WASD and the arrow keys: each axis -1, 0 or 1, diagonals scaled to length 1;
    /// x to the right, y up the screen.
    Vec2 KeyAxis() const;
    /// The left stick of the game controller moved last, each axis -1..1, y up.
    const Vec2& StickAxis() const { return stick_; }

    /// The gamepad's focus on the buttons.
    ButtonFocus& Focus() { return focus_; }

    /// Lets go of everything: the press is cancelled, keys, buttons and the stick read as
    /// released. Done when the window loses focus, so nothing stays stuck down.
    void ReleaseAll();

    /// Drops a press whose widget has been destroyed, disabled or deactivated since.
    void BeginFrame() override;

private:
    enum class PointerSource { None, Api, Mouse, Touch };

    void Press(const Vec2& position, PointerSource source);
    void Drag(const Vec2& position);
    void Release();
    /// The pressed widget's pointer interface while it can still take events, otherwise null
    /// (and the press is dropped).
    PointerHandler* LivePressed();
    PointerEvent MakeEvent() const;
    /// A window position in pixels from the top left, as a screen position.
    Vec2 FromWindow(float x, float y) const;
    void OpenController(int deviceIndex);
    void CloseController(SDL_JoystickID instance);
    /// Moves the focus on a push of the stick past half way, unless a joystick steers with it.
    void StickFocus(const Vec2& previous);

    Engine& engine_;
    UiRaycaster raycaster_;

    bool pointerHeld_ = false;
    PointerSource source_ = PointerSource::None;
    SDL_FingerID finger_ = 0;
    Vec2 pointerPosition_{0.0f};
    Vec2 pressPosition_{0.0f};
    Ref<Component> pressed_;
    PointerHandler* pressedHandler_ = nullptr;
    UiRect pressedRect_;
    float pressedScale_ = 1.0f;

    std::array<bool, SDL_NUM_SCANCODES> keys_{};
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons_{};
    Vec2 stick_{0.0f};
    std::vector<SDL_GameController*> controllers_;
    ButtonFocus focus_;
};

}  // namespace platform
