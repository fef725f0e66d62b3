/*
 * Ties the renderer to the engine's frame. EndFrame draws into the back buffer and notes the size
 * drawn; the next BeginFrame swaps the buffers and zeroes that size again. A non-zero width
 * therefore means a finished frame is waiting, which is what Screenshot checks before it reads. A
 * fence handed from one EndFrame to the next holds the CPU back when drawing falls behind.
 */
#include "platform/render/render_module.h"

#include <spdlog/spdlog.h>

#include "platform/render/window.h"

namespace platform {

RenderModule::RenderModule(Engine& engine, Window& window, const RenderSettings& settings)
    : engine_(engine), window_(window), renderer_(settings) {
    engine_.AddModule(*this);
    engine_.Provide<RenderModule>(this);
}

RenderModule::~RenderModule() {
    if (lastFrameDone_) glDeleteSync(lastFrameDone_);
    engine_.RemoveModule(*this);
    // Another instance may have taken the service over; its entry must outlive this one.
    if (engine_.HasService<RenderModule>() && &engine_.Service<RenderModule>() == this)
        engine_.Provide<RenderModule>(nullptr);
}

void RenderModule::BeginFrame() {
    if (drawnWidth_ == 0) return;
    window_.SwapBuffers();
    // A swap leaves the back buffer's contents undefined, so from here on there is nothing to
    // read.
    drawnWidth_ = drawnHeight_ = 0;
    // What launch timings wait for (SPDLOG_LEVEL=debug shows it).
    if (!shownOne_) spdlog::debug("first frame shown");
    shownOne_ = true;
}

void RenderModule::EndFrame() {
    if (!window_.Visible()) return;  // nobody would see it
    const ScreenSize frame = window_.DrawableSize();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer_.Draw(engine_.GetScene(), frame.width, frame.height);
    overlays_.Raise(frame.width, frame.height);
    LimitFramesInFlight();
    drawnWidth_ = frame.width;
    drawnHeight_ = frame.height;
}

void RenderModule::LimitFramesInFlight() {
    // The browser keeps its frames in flight in bounds itself, and WebGL allows no wait here.
#ifndef __EMSCRIPTEN__
    if (lastFrameDone_) {
        // The flush bit pushes the fence out to the driver; left in the queue, it might not signal
        // before the timeout.
        glClientWaitSync(lastFrameDone_, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNanoseconds);
        glDeleteSync(lastFrameDone_);
    }
    lastFrameDone_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#endif
}

Subscription RenderModule::AddOverlay(std::function<void(int width, int height)> overlay) {
    return overlays_.Add(std::move(overlay));
}

FrameImage RenderModule::Screenshot() const {
    if (drawnWidth_ == 0)
        throw RenderError("no drawn frame to read: screenshots are taken between frames");
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    return Renderer::ReadPixels(drawnWidth_, drawnHeight_);
}

void RenderModule::SaveScreenshot(const std::string& path) const {
    WritePng(Screenshot(), path);
}

}  // namespace platform
