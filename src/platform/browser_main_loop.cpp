// The browser's main loop: the page's animation frames call the frame function, one engine frame
// per displayed frame, so the page stays responsive and a hidden tab runs no frames at all.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/main_loop.h"

namespace platform {

namespace {

/// The loop's functions; the browser calls them after RunMainLoop has returned.
std::function<bool()> loopFrame;
std::function<void()> loopFinished;
bool firstFrameShown = false;

void AnimationFrame() {
    const bool more = loopFrame();
    if (!firstFrameShown) {
        firstFrameShown = true;
        // The page takes its loading indicator away now.
        EM_ASM(if (Module.onFirstFrame) Module.onFirstFrame(););
    }
    if (more) return;
    emscripten_cancel_main_loop();
    loopFinished();
}

}  // namespace

void RunMainLoop(LoopPacing pacing, const std::function<bool()>& frame,
                 const std::function<void()>& finished) {
    if (pacing == LoopPacing::Unpaced) {
        // Headless (the node build): nothing to wait for, so a plain loop.
        while (frame()) {
        }
        finished();
        return;
    }
    loopFrame = frame;
    loopFinished = finished;
    // 0 frames a second: the browser's animation frames. Not an endless loop: return now, so
    // the caller's set-up is done and main can end while the page keeps the program alive.
    emscripten_set_main_loop(AnimationFrame, 0, false);
}

}  // namespace platform
#endif
