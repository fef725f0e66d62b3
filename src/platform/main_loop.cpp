#include "platform/main_loop.h"

#include <chrono>
#include <thread>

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

void RestWhileHidden() {
#ifndef __EMSCRIPTEN__
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
#endif
}

}  // namespace platform
