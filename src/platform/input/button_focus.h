// The gamepad's way of pressing buttons: a focus that moves between the interactable buttons on
// screen and presses the one it is on.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"

namespace platform {

/// Which button a gamepad is on. The input module moves it with the d-pad (and the left stick
/// while no joystick steers with it) and presses with A; the focused button says so through
/// Button::Focused, and the UI renderer draws a frame around it.
class ButtonFocus {
public:
    /// A focus for the UI of `engine`'s scene.
    explicit ButtonFocus(Engine& engine) : engine_(engine) {}

    /// Moves to the nearest interactable button whose centre lies within 60 degrees of
    /// `direction` (y up) from the focused one, its sideways offset counting double; stays when
    /// there is none. With no live focus,
    /// takes the first interactable button in drawing order. Returns the focused button.
    Button* Move(const Vec2& direction);
    /// Clicks the focused button; returns whether it clicked (false with no focus, or when the
    /// button is no longer interactable, active and enabled).
    bool Press();
    /// Takes the focus away, as a press of the mouse or a finger does.
    void Clear();
    /// The focused button, or null.
    Button* Focused() const;

private:
    struct Candidate {
        Button* button;
        Vec2 center;
    };
    /// Fills `candidates_` with the interactable buttons on screen, in drawing order.
    void Collect();
    void Set(Button* button);

    Engine& engine_;
    Ref<Button> focused_;
    std::vector<Candidate> candidates_;
    std::vector<Canvas*> canvases_;
};

}  // namespace platform
