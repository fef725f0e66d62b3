/*
 * Turns SDL events into a single pointer press, key and gamepad state, and moves of the button
 * focus. Mouse, touch and direct calls all meet in Press, Drag and Release, and source_ records
 * who began the press so that events of another device don't drag or end it. Press looks up the
 * widget once; later steps reach it through LivePressed, which forgets a widget that can't take
 * events any more. ReleaseAll cancels the press instead of completing it.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/scene/scene.h"
#include "platform/ui/joystick.h"

namespace platform {

namespace {
constexpr float kAxisRange = 32767.0f;
/// How far the stick must be pushed to move the focus once; it moves again after coming back.
constexpr float kStickFocusThreshold = 0.5f;

// SDL axes run from -32768 to 32767, so the lowest value would fall just below -1 without the
// clamp.
float AxisValue(Sint16 raw) {
    return std::clamp(static_cast<float>(raw) / kAxisRange, -1.0f, 1.0f);
}
}  // namespace

Input::Input(Engine& engine) : engine_(engine), focus_(engine) {
    engine_.AddModule(*this);
    engine_.Provide<Input>(this);
}

Input::~Input() {
    engine_.RemoveModule(*this);
    // Withdraws the service only while it is still this object; another Input may have been
    // provided since.
    if (engine_.HasService<Input>() && &engine_.Service<Input>() == this)
        engine_.Provide<Input>(nullptr);
    // Shutting down SDL's controller subsystem closes its controllers, so the handles are closed
    // here only while it is still running.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (SDL_GameController* controller : controllers_) SDL_GameControllerClose(controller);
}

// Window events -----------------------------------------------------------------------------------

void Input::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as mouse events; they are taken from the touch events.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            // A touch keeps the pointer until its finger lifts; a click meanwhile would otherwise
            // release it through Press.
            if (source_ == PointerSource::Touch) break;
            Press(
                FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)),
                PointerSource::Mouse);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            if (source_ == PointerSource::Mouse)
                Drag(FromWindow(static_cast<float>(event.motion.x),
                                static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            if (source_ == PointerSource::Mouse) Release();
            break;
        case SDL_FINGERDOWN:
            // A second finger is ignored, and so is a finger during a mouse press. A press made
            // through PointerDown isn't protected: Press releases it first.
            if (source_ == PointerSource::Touch || source_ == PointerSource::Mouse) break;
            finger_ = event.tfinger.fingerId;
            // SDL gives finger positions as fractions of the window, so x = 0.5 on a screen 800
            // wide becomes 400.
            Press(FromWindow(event.tfinger.x * static_cast<float>(engine_.Screen().width),
                             event.tfinger.y * static_cast<float>(engine_.Screen().height)),
                  PointerSource::Touch);
            break;
        case SDL_FINGERMOTION:
            if (source_ == PointerSource::Touch && event.tfinger.fingerId == finger_)
                Drag(FromWindow(event.tfinger.x * static_cast<float>(engine_.Screen().width),
                                event.tfinger.y * static_cast<float>(engine_.Screen().height)));
            break;
        case SDL_FINGERUP:
            if (source_ == PointerSource::Touch && event.tfinger.fingerId == finger_) Release();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.keysym.scancode >= 0 && event.key.keysym.scancode < SDL_NUM_SCANCODES)
                keys_[static_cast<std::size_t>(event.key.keysym.scancode)] =
                    event.type == SDL_KEYDOWN;
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // Each event changes one axis, so the whole stick is saved first for StickFocus to
            // compare the push before and after.
            const Vec2 previous = stick_;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stick_.x = AxisValue(event.caxis.value);
            // Controllers report down as positive; the UI's y runs up.
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                stick_.y = -AxisValue(event.caxis.value);
            StickFocus(previous);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (event.cbutton.button < SDL_CONTROLLER_BUTTON_MAX)
                buttons_[event.cbutton.button] = event.type == SDL_CONTROLLERBUTTONDOWN;
            if (event.type == SDL_CONTROLLERBUTTONDOWN) {
                switch (event.cbutton.button) {
                    case SDL_CONTROLLER_BUTTON_DPAD_UP:
                        focus_.Move({0.0f, 1.0f});
                        break;
                    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                        focus_.Move({0.0f, -1.0f});
                        break;
                    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                        focus_.Move({-1.0f, 0.0f});
                        break;
                    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                        focus_.Move({1.0f, 0.0f});
                        break;
                    case SDL_CONTROLLER_BUTTON_A:
                        focus_.Press();
                        break;
                    default:
                        break;
                }
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is a device index, for a removed one an instance id,
            // hence the different parameters.
            OpenController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(event.cdevice.which);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            break;
        default:
            break;
    }
}

// Flips y to count from the bottom: on a screen 600 high, 100 from the top becomes 500.
Vec2 Input::FromWindow(float x, float y) const {
    return {x, static_cast<float>(engine_.Screen().height) - y};
}

void Input::StickFocus(const Vec2& previous) {
    // Acts only when the push crosses the threshold outwards: 0.3 to 0.6 moves the focus, 0.6 to
    // 0.9 does not.
    if (glm::length(previous) >= kStickFocusThreshold || glm::length(stick_) < kStickFocusThreshold)
        return;
    const Joystick* joystick = engine_.GetScene().FindFirst<Joystick>();
    if (joystick && joystick->IsActiveAndEnabled()) return;
    // The stick's main axis only: a push a little off straight still means that way.
    focus_.Move(std::abs(stick_.x) >= std::abs(stick_.y) ? Vec2(stick_.x > 0 ? 1.0f : -1.0f, 0.0f)
                                                         : Vec2(0.0f, stick_.y > 0 ? 1.0f : -1.0f));
}

void Input::OpenController(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Error("cannot open game controller " + std::to_string(deviceIndex) + ": " +
                   SDL_GetError());
        return;
    }
    // The list holds each handle once, matching the one reference that CloseController or the
    // destructor gives back.
    if (std::find(controllers_.begin(), controllers_.end(), controller) == controllers_.end())
        controllers_.push_back(controller);
    else
        SDL_GameControllerClose(controller);  // already open: give back the extra reference
}

void Input::CloseController(SDL_JoystickID instance) {
    SDL_GameController* controller = SDL_GameControllerFromInstanceID(instance);
    if (auto it = std::find(controllers_.begin(), controllers_.end(), controller);
        controller && it != controllers_.end()) {
        controllers_.erase(it);
        SDL_GameControllerClose(controller);
    }
    // What the unplugged controller held must not stay held.
    stick_ = Vec2(0.0f);
    buttons_.fill(false);
}

// Pointer -----------------------------------------------------------------------------------------

void Input::PointerDown(const Vec2& position) {
    // With the Api source, mouse and finger motion or release events leave this press alone; it
    // lasts until PointerUp, a new press or ReleaseAll.
    Press(position, PointerSource::Api);
}

void Input::PointerMove(const Vec2& position) {
    Drag(position);
}

void Input::PointerUp() {
    Release();
}

void Input::Press(const Vec2& position, PointerSource source) {
    // Comes before the position changes, so the earlier widget gets its release where the pointer
    // last was.
    if (pointerHeld_) Release();
    focus_.Clear();
    pointerHeld_ = true;
    source_ = source;
    pointerPosition_ = pressPosition_ = position;
    const UiHit hit = raycaster_.Raycast(engine_, engine_.Screen(), position);
    // The widget and its handler are set or null together. A press that hits nothing is still
    // held, but its drags and release reach no one.
    pressed_ = hit.handler ? hit.component : nullptr;
    pressedHandler_ = hit.handler;
    // The rectangle and scale are taken at the press and go into each of its events, even if the
    // layout changes meanwhile.
    pressedRect_ = hit.rect;
    pressedScale_ = hit.scaleFactor;
    if (pressedHandler_) pressedHandler_->OnPointerDown(MakeEvent());
}

void Input::Drag(const Vec2& position) {
    // Stored even with no press held, so PointerMove still updates PointerPosition.
    pointerPosition_ = position;
    if (!pointerHeld_) return;
    if (PointerHandler* handler = LivePressed()) handler->OnPointerDrag(MakeEvent());
}

void Input::Release() {
    if (!pointerHeld_) return;
    // The handler is fetched before the fields are cleared and called after, so a handler that
    // asks about the pointer, or starts a new press, finds this one finished. MakeEvent still
    // works because the positions, rectangle and scale are kept.
    PointerHandler* handler = LivePressed();
    pointerHeld_ = false;
    source_ = PointerSource::None;
    pressed_ = nullptr;
    pressedHandler_ = nullptr;
    if (handler) handler->OnPointerUp(MakeEvent());
}

// pressedHandler_ is a bare pointer and may dangle once its widget is destroyed, so it must be
// used only after the Ref has shown the widget alive and active. Dropping the widget leaves
// pointerHeld_ set; the press still ends with its own release.
PointerHandler* Input::LivePressed() {
    Component* widget = pressed_.Get();
    if (widget && widget->IsActiveAndEnabled()) return pressedHandler_;
    // The widget reset itself when it was disabled or destroyed; only forget it here.
    pressed_ = nullptr;
    pressedHandler_ = nullptr;
    return nullptr;
}

PointerEvent Input::MakeEvent() const {
    return {pointerPosition_, pressPosition_, pressedRect_, pressedScale_};
}

void Input::BeginFrame() {
    // Called for its side effect: a widget found disabled here doesn't get the rest of the old
    // press if it is enabled again later.
    if (pointerHeld_) LivePressed();
}

// Keys and gamepads -------------------------------------------------------------------------------

bool Input::KeyHeld(SDL_Scancode key) const {
    return key >= 0 && key < SDL_NUM_SCANCODES && keys_[static_cast<std::size_t>(key)];
}

bool Input::ControllerButtonHeld(SDL_GameControllerButton button) const {
    // The lower bound matters because SDL_CONTROLLER_BUTTON_INVALID is -1.
    return button >= 0 && button < SDL_CONTROLLER_BUTTON_MAX &&
           buttons_[static_cast<std::size_t>(button)];
}

Vec2 Input::KeyAxis() const {
    const auto held = [&](SDL_Scancode a, SDL_Scancode b) {
        return KeyHeld(a) || KeyHeld(b) ? 1.0f : 0.0f;
    };
    // Opposite keys cancel to 0, and two keys for the same direction, such as D and the right
    // arrow, count once.
    Vec2 axis(held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) - held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT),
              held(SDL_SCANCODE_W, SDL_SCANCODE_UP) - held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN));
    // W and D give (1, 1), scaled to about (0.71, 0.71). Testing both axes also keeps a zero
    // vector from being normalized, which would divide by zero.
    if (axis.x != 0.0f && axis.y != 0.0f) axis = glm::normalize(axis);
    return axis;
}

void Input::ReleaseAll() {
    if (pointerHeld_) {
        // Repeats the steps of Release rather than calling it, because Release would send
        // OnPointerUp and so complete the press.
        PointerHandler* handler = LivePressed();
        pointerHeld_ = false;
        source_ = PointerSource::None;
        pressed_ = nullptr;
        pressedHandler_ = nullptr;
        if (handler) handler->OnPointerCancel();
    }
    keys_.fill(false);
    buttons_.fill(false);
    stick_ = Vec2(0.0f);
}

}  // namespace platform
