#include "platform/main_loop.h"

namespace platform {

// The browser build defines RunMainLoop in its own file, on the page's animation frames.
#ifndef __EMSCRIPTEN__
void RunMainLoop(LoopPacing /*pacing*/, const std::function<bool()>& frame,
                 const std::function<void()>& finished) {
    // The desktop's buffer swap waits for the display, so both pacings are the same loop.
    while (frame()) {
    }
    finished();
}
#endif

}  // namespace platform
