// The program's main loop, one frame per call: the desktop loops over the frame function, and
// a host that owns the loop (the browser's animation frames) calls the same function itself.
#pragma once

#include <functional>

namespace platform {

/// What times a loop's frames.
enum class LoopPacing {
    /// The display: a frame per refresh (the buffer swap waits on the desktop; the browser
    /// calls a frame per animation frame).
    Display,
    /// Nothing: frames follow each other at once (headless runs).
    Unpaced,
};

/// Runs `frame` until it returns false, then `finished` once. On the desktop it is a plain loop
/// and returns after `finished`. In the browser a display-paced loop returns before the first
/// frame and the page's animation frames run it; what `frame` and `finished` use must then
/// outlive the call.
void RunMainLoop(LoopPacing pacing, const std::function<bool()>& frame,
                 const std::function<void()>& finished);

/// Gives the processor back for about a display frame after a frame that showed nothing (its
/// window hidden or minimised): no buffer swap waits for the display then, and the loop would
/// spin. The browser runs no frames for a hidden page, so there it returns at once.
void RestWhileHidden();

}  // namespace platform
