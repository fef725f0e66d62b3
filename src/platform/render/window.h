// The game window: an SDL window with an OpenGL 3.3 core context, and its events.
#pragma once

#include <SDL.h>

#include <functional>
#include <stdexcept>
#include <string>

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

/// Opens the window with its OpenGL context current, and, as an engine module, pumps the SDL
/// events at the start of every frame: the engine's screen size follows the window, closing it
/// quits, minimising or hiding it stops game time until it is shown again, and every event goes
/// on to the listeners (the input module). It adds itself to the engine's modules and removes
/// itself when destroyed (create it before modules that read input), and is the engine's
/// `Window` service while it lives.
///
/// It draws wherever SDL finds a display. With SDL_VIDEODRIVER=offscreen it draws without one
/// (tests, benchmarks, screenshots); without a display and without that setting it throws a
/// WindowError that tells the player to run with --headless.
class Window final : public EngineModule {
public:
    /// Opens the window for `engine`; throws WindowError when it cannot.
    explicit Window(Engine& engine, const WindowOptions& options = {});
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
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    Uint32 windowId_ = 0;
    ScreenSize drawable_;
    /// Whether game time stands still because of this window, so only that pause is undone.
    bool pausedTime_ = false;
    Event<const SDL_Event&> listeners_;
};

}  // namespace platform
