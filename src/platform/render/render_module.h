// The drawing step of the frame: the 3D scene, then what is drawn over it, then the swap.
#pragma once

#include <functional>
#include <string>

#include "platform/core/event.h"
#include "platform/engine.h"
#include "platform/render/frame_image.h"
#include "platform/render/renderer.h"

namespace platform {

class Window;

/// Draws the loaded scene into the window at the end of every frame (the engine's last module
/// step): the renderer draws the scene at the window's framebuffer size, then the overlays (the UI
/// layer) draw over it in the order they were added. The finished frame goes to the screen at
/// the start of the next frame, before anything else is drawn: until then it stays readable,
/// so a screenshot between frames is the frame exactly as drawn, without copying every frame
/// (a full-window copy costs milliseconds on a software rasteriser). It adds itself to the
/// engine's modules, and is the engine's `RenderModule` service, while it lives.
class RenderModule final : public EngineModule {
public:
    /// Sets up the renderer in `window`'s context.
    RenderModule(Engine& engine, Window& window, const RenderSettings& settings = {});
    ~RenderModule() override;
    RenderModule(const RenderModule&) = delete;
    RenderModule& operator=(const RenderModule&) = delete;

    /// Shows the frame drawn at the end of the last one.
    void BeginFrame() override;
    /// Draws the frame, unless the window is minimised or hidden.
    void EndFrame() override;

    /// Calls `overlay` every frame after the scene is drawn, with the frame's size in pixels.
    /// It draws into the bound framebuffer with the viewport over all of it; depth test, face
    /// culling and blending are off, and it may change any state it needs.
    /// It is called for as long as the returned subscription lives.
    Subscription AddOverlay(std::function<void(int width, int height)> overlay);

    /// The renderer, for its settings and figures.
    Renderer& GetRenderer() { return renderer_; }
    /// The last frame drawn, overlays included; throws when there is none to read (before the
    /// first frame, or once the next frame has begun).
    FrameImage Screenshot() const;
    /// Writes the last frame drawn to `path` as a PNG; throws naming the path when it cannot.
    void SaveScreenshot(const std::string& path) const;

private:
    /// Waits until the frame before this one is done and marks this one: a software driver
    /// would otherwise queue frames without bound (and its memory with them) when frames are
    /// cheap to submit.
    void LimitFramesInFlight();

    /// How long a frame may keep the next one waiting before drawing goes on regardless.
    static constexpr GLuint64 kFrameWaitNanoseconds = 1'000'000'000;

    Engine& engine_;
    Window& window_;
    Renderer renderer_;
    Event<int, int> overlays_;
    /// Size of the frame waiting to be shown; 0 when there is none.
    int drawnWidth_ = 0;
    int drawnHeight_ = 0;
    /// Signalled when the last frame drawn is done; null before the first.
    GLsync lastFrameDone_ = nullptr;
};

}  // namespace platform
