#include "platform/render/window.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/render/gl.h"
#include "platform/sdl/sdl_library.h"

namespace platform {

namespace {

/// Whether the SDL_VIDEODRIVER setting (a comma-separated list) names `driver`.
bool Requested(const char* setting, std::string_view driver) {
    if (!setting) return false;
    std::string_view list(setting);
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        if (item.size() == driver.size() &&
            SDL_strncasecmp(item.data(), driver.data(), driver.size()) == 0)
            return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

constexpr const char* kHeadlessHint = "; run with --headless to play without a window";

/// The context the window asks for, as its errors name it.
#ifdef __EMSCRIPTEN__
constexpr const char* kContext = "WebGL 2 (OpenGL ES 3.0)";
#else
constexpr const char* kContext = "OpenGL 3.3 core";
#endif

}  // namespace

WindowDriver::WindowDriver(bool inBackground) {
    try {
        LoadSdl();
    } catch (const std::runtime_error& error) {
        throw WindowError(error.what() + std::string(kHeadlessHint));
    }
    const char* setting = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (Requested(setting, "offscreen"))
            throw WindowError(std::string("cannot start SDL's offscreen video driver: ") +
                              SDL_GetError());
        throw WindowError(std::string("no display to open the game window on (") + SDL_GetError() +
                          ")" + kHeadlessHint);
    }
    // When no display answers, SDL quietly falls back to drivers that show nothing; a player
    // would see no window at all, so only accept those when they were asked for.
    name_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((name_ == "offscreen" || name_ == "dummy") && !Requested(setting, name_)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError("no display to open the game window on (SDL found only its " + name_ +
                          " video driver)" + kHeadlessHint +
                          ", or set SDL_VIDEODRIVER=offscreen to draw without showing one");
    }

    // Before the driver loads: on X11 the kind of context asked for picks GLX or EGL.
#ifdef __EMSCRIPTEN__
    // The browser's WebGL 2 is an OpenGL ES 3.0 context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    if (inBackground && kLoadsInBackground)
        loader_ = std::thread([this] { Load(); });
    else
        Load();
}

WindowDriver::~WindowDriver() {
    if (loader_.joinable()) loader_.join();
    if (loaded_) SDL_GL_UnloadLibrary();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowDriver::Load() {
    if (SDL_GL_LoadLibrary(nullptr) == 0)
        loaded_ = true;
    else
        error_ = SDL_GetError();
}

void WindowDriver::Wait() {
    if (loader_.joinable()) loader_.join();
    if (!loaded_)
        throw WindowError("cannot load OpenGL on the " + name_ + " video driver: " + error_ +
                          kHeadlessHint);
}

Window::Window(Engine& engine, const WindowOptions& options)
    : Window(engine, std::make_unique<WindowDriver>(), options) {}

Window::Window(Engine& engine, std::unique_ptr<WindowDriver> video, const WindowOptions& options)
    : engine_(engine), video_(std::move(video)) {
    video_->Wait();
    const std::string& driver = video_->Name();
    // A high-density display gets a framebuffer of its own pixels, not one scaled up.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!window_)
        throw WindowError("cannot open a " + std::to_string(options.width) + "x" +
                          std::to_string(options.height) + " window on the " + driver +
                          " video driver: " + SDL_GetError() + kHeadlessHint);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(window_);
        throw WindowError(std::string("cannot create an ") + kContext + " context on the " +
                          driver + " video driver: " + error + kHeadlessHint);
    }
    // The window starts black, never with what its memory held before. Cleared now, the
    // driver sets up the window's buffers on its own threads (a software rasteriser spends
    // milliseconds touching them first) while the caller goes on to build shaders and start the
    // scene, instead of when the first frame is drawn.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glFlush();
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    windowId_ = SDL_GetWindowID(window_);

    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    engine_.Screen() = ScreenSize{width, height};
    UpdateDrawableSize(engine_.Screen());
    engine_.AddModuleFirst(*this);
    engine_.Provide<Window>(this);
}

Window::~Window() {
    engine_.RemoveModule(*this);
    if (engine_.HasService<Window>() && &engine_.Service<Window>() == this)
        engine_.Provide<Window>(nullptr);
    if (pausedTime_) engine_.GetTime().paused = false;
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
}

void Window::BeginFrame() {
    PumpEvents();
}

void Window::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
}

void Window::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        if (!engine_.QuitRequested()) engine_.Quit();
    } else if (event.type == SDL_WINDOWEVENT && event.window.windowID == windowId_) {
        HandleWindowEvent(event.window);
    }
    listeners_.Raise(event);
}

void Window::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            if (event.data1 > 0 && event.data2 > 0) {
                engine_.Screen() = ScreenSize{event.data1, event.data2};
                UpdateDrawableSize(engine_.Screen());
            }
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            // Onto a display of another density.
            UpdateDrawableSize(engine_.Screen());
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Leave a pause someone else made alone, and do not claim it.
            if (!engine_.GetTime().paused) {
                engine_.GetTime().paused = true;
                pausedTime_ = true;
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (pausedTime_) {
                engine_.GetTime().paused = false;
                pausedTime_ = false;
            }
            break;
        default:
            break;
    }
}

void Window::UpdateDrawableSize(const ScreenSize& screen) {
    int width = 0, height = 0, pixelsWide = 0, pixelsHigh = 0;
    SDL_GetWindowSize(window_, &width, &height);
    SDL_GL_GetDrawableSize(window_, &pixelsWide, &pixelsHigh);
    // The density, not the drawable size itself: a size event names the size it is about, which
    // the window's own figures may not show yet.
    const double across =
        width > 0 && pixelsWide > 0 ? static_cast<double>(pixelsWide) / width : 1.0;
    const double down =
        height > 0 && pixelsHigh > 0 ? static_cast<double>(pixelsHigh) / height : 1.0;
    drawable_ = ScreenSize{static_cast<int>(std::lround(screen.width * across)),
                           static_cast<int>(std::lround(screen.height * down))};
}

Subscription Window::AddEventListener(std::function<void(const SDL_Event&)> listener) {
    return listeners_.Add(std::move(listener));
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
}

bool Window::Visible() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

std::string Window::VideoDriver() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver ? driver : "";
}

}  // namespace platform
