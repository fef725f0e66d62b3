// The game window: an SDL window with an OpenGL 3.3 core context, and its events; and the video
// driver it opens on, which can be loaded ahead of it.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/core/event.h"
#include "platform/engine.h"

namespace platform {

/// The window could not be opened: no display, or no OpenGL 3.3 context.
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// How the window opens.
struct WindowOptions {
    /// Text of the window's title bar.
    std::string title = "Rad Prospector";
    /// Size in pixels.
    int width = 1280;
    int height = 720;
    /// Whether the player may resize the window.
    bool resizable = true;
    /// Whether buffer swaps wait for the display's refresh.
    bool vsync = true;
};

/// SDL's video with the OpenGL driver loaded: what a window needs before it can open. Loading the
/// driver is most of the cost of opening a window (tens of milliseconds of mapping and linking
/// libraries with a software rasteriser), so it can run on a thread of its own while the caller
/// does other work, such as building the scene, that makes no SDL call until Wait.
class WindowDriver {
public:
    /// Whether a driver asked to load in the background does: everywhere but in the browser,
    /// which has no threads.
#ifdef __EMSCRIPTEN__
    static constexpr bool kLoadsInBackground = false;
#else
    static constexpr bool kLoadsInBackground = true;
#endif

    /// Starts SDL's video at once, throwing WindowError when there is no display to open a
    /// window on, then loads the OpenGL driver: at once, or with `inBackground` (where
    /// kLoadsInBackground allows it) on a thread of its own.
    explicit WindowDriver(bool inBackground = false);
    /// Waits for a load still running, then lets go of the driver and of SDL's video.
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    /// Waits until the driver is loaded; throws WindowError when it could not be.
    void Wait();
    /// SDL's name of the video driver in use ("x11", "wayland", "offscreen").
    const std::string& Name() const {
        return name_;
    }

private:
    /// Loads the OpenGL driver, keeping SDL's reason when it cannot (SDL's errors are per thread).
    void Load();

    std::string name_;
    std::thread loader_;
    bool loaded_ = false;
    std::string error_;
};

/// Opens the window with its OpenGL context current, and, as an engine module, pumps the SDL
/// events at the start of every frame: the engine's screen size follows the window, closing it
/// quits, minimising or hiding it stops game time until it is shown again, and every event goes
/// on to the listeners (the input module). It adds itself to the engine's modules, before the
/// others (which read the input it pumps), and removes itself when destroyed, and is the engine's
/// `Window` service while it lives.
///
/// It draws wherever SDL finds a display. With SDL_VIDEODRIVER=offscreen it draws without one
/// (tests, benchmarks, screenshots); without a display and without that setting it throws a
/// WindowError that tells the player to run with --headless.
class Window final : public EngineModule {
public:
    /// Opens the window for `engine`, loading the video driver first; throws WindowError when it
    /// cannot.
    explicit Window(Engine& engine, const WindowOptions& options = {});
    /// Opens the window for `engine` on `video`, waiting for it to be loaded, and keeps it; throws
    /// WindowError (the driver's own when it did not load) when it cannot.
    Window(Engine& engine, std::unique_ptr<WindowDriver> video, const WindowOptions& options = {});
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Pumps the window's events.
    void BeginFrame() override;
    /// Handles and forwards every pending SDL event.
    void PumpEvents();

    /// Calls `listener` with every SDL event, after the window has handled it, for as long as
    /// the returned subscription lives.
    Subscription AddEventListener(std::function<void(const SDL_Event&)> listener);

    /// Shows the frame drawn into the window's framebuffer.
    void SwapBuffers();
    /// Size of the window's framebuffer in pixels: the engine's screen size (the window's size
    /// in its own units, which the UI and input use) times the display's pixel density, so more
    /// pixels than that on a high-density display or a zoomed browser page.
    ScreenSize DrawableSize() const { return drawable_; }
    /// Whether the window can be seen: neither minimised nor hidden.
    bool Visible() const;
    /// SDL's name of the video driver in use ("x11", "wayland", "offscreen").
    std::string VideoDriver() const;
    /// SDL's handle, for code that needs SDL directly.
    SDL_Window* Handle() const { return window_; }

private:
    void HandleEvent(const SDL_Event& event);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    /// Takes the framebuffer's size from a window of `screen` units and the display's density.
    void UpdateDrawableSize(const ScreenSize& screen);

    Engine& engine_;
    /// Released after the window and its context.
    std::unique_ptr<WindowDriver> video_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    Uint32 windowId_ = 0;
    ScreenSize drawable_;
    /// Whether game time stands still because of this window, so only that pause is undone.
    bool pausedTime_ = false;
    Event<const SDL_Event&> listeners_;
};

}  // namespace platform
