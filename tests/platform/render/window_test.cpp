// The window: its events reach the engine (screen size, quitting, pausing when hidden) and the
// listeners before any other module's frame step, and without a display it fails with a line
// that points at --headless. Its video driver, loaded at once or in the background, is let go
// of however the window fares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/render_fixture.h"
#include "platform/render/window.h"

namespace {

using platform::Window;
using platform::WindowOptions;

/// Counts the quit callbacks it hears.
class QuitCounter : public platform::Component {
    PLATFORM_CLASS(QuitCounter, platform::Component)
public:
    int* quits = nullptr;
    void OnApplicationQuit() override { ++*quits; }
};

// The engine comes from the base fixture and so outlives the window opened on it; the leak
// allowance is declared before the window and is destroyed after it. Events pushed here wait in
// SDL's queue until PumpEvents or a frame step takes them.
class WindowEvents : public SceneFixture {
protected:
    DriverLeakAllowance allowance;
    Window window{engine, WindowOptions{"window test", 320, 200, true, false}};

    /// Starts with the events of opening the window already handled.
    WindowEvents() { window.PumpEvents(); }

    // Addresses the event to this window by its SDL id, because events carrying another window's
    // id are ignored. SDL copies the event into its queue, so the local may go out of scope before
    // it is handled.
    void PushWindowEvent(Uint8 kind, int data1 = 0, int data2 = 0) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = kind;
        event.window.windowID = SDL_GetWindowID(window.Handle());
        event.window.data1 = data1;
        event.window.data2 = data2;
        SDL_PushEvent(&event);
    }
};

TEST_F(WindowEvents, TheScreenStartsAtTheWindowSizeAndFollowsResizes) {
    EXPECT_EQ(engine.Screen().width, 320);
    EXPECT_EQ(engine.Screen().height, 200);
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 360);
    Step();
    EXPECT_EQ(engine.Screen().width, 640);
    EXPECT_EQ(engine.Screen().height, 360);
}

TEST_F(WindowEvents, EventsOfOtherWindowsLeaveTheScreenAlone) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // One hundred past the window's own id: were the id not compared, the width would become 10.
    event.window.windowID = SDL_GetWindowID(window.Handle()) + 100;
    event.window.data1 = 10;
    event.window.data2 = 10;
    SDL_PushEvent(&event);
    Step();
    EXPECT_EQ(engine.Screen().width, 320);
}

TEST_F(WindowEvents, GameTimeStandsStillWhileTheWindowIsMinimisedOrHidden) {
    struct Case {
        Uint8 hide;
        Uint8 show;
    };
    // The third pair comes back from minimised by way of maximised, with no restored event, so
    // that event too must lift the pause.
    for (const Case& c : {Case{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                          Case{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
                          Case{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED}}) {
        PushWindowEvent(c.hide);
        Step();
        EXPECT_TRUE(engine.GetTime().paused) << "after event " << int(c.hide);
        const double before = engine.GetTime().time;
        Step(10);
        EXPECT_EQ(engine.GetTime().time, before);
        // The frame's clock has already run when the event arrives; the next frame moves on.
        PushWindowEvent(c.show);
        Step();
        EXPECT_FALSE(engine.GetTime().paused) << "after event " << int(c.show);
        Step();
        EXPECT_GT(engine.GetTime().time, before);
    }
}

// Both events wait in the queue for the same step, so the window hides and shows with a pause
// already set. It may lift only a pause it made itself, or the game would run again although other
// code had stopped it.
TEST_F(WindowEvents, ShowingTheWindowKeepsAPauseSomeoneElseMade) {
    engine.GetTime().paused = true;
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    Step();
    EXPECT_TRUE(engine.GetTime().paused);
}

TEST_F(WindowEvents, QuittingEndsTheGameOnce) {
    int quits = 0;
    Build([&](platform::Scene& scene) {
        scene.CreateObject("Q").AddComponent<QuitCounter>().quits = &quits;
    });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    SDL_PushEvent(&quit);
    // Pumped directly, without a frame step, so handling the events must by itself both set the
    // quit request and run the callbacks.
    window.PumpEvents();
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_EQ(quits, 1);
}

TEST_F(WindowEvents, ListenersHearEveryEventAfterTheWindowHandledIt) {
    std::vector<Uint32> seen;
    int widthSeen = 0;
    auto listening = window.AddEventListener([&](const SDL_Event& event) {
        seen.push_back(event.type);
        // Reads the size from the engine, not from the event: 500 here shows that the window had
        // passed the resize on before calling listeners, while the reverse order would leave 320.
        if (event.type == SDL_WINDOWEVENT) widthSeen = engine.Screen().width;
    });
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 500, 300);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&key);
    Step();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], Uint32{SDL_WINDOWEVENT});
    EXPECT_EQ(seen[1], Uint32{SDL_KEYDOWN});
    EXPECT_EQ(widthSeen, 500);

    listening.Reset();
    SDL_PushEvent(&key);
    Step();
    EXPECT_EQ(seen.size(), 2u);
}

/// Notes, at the start of each frame, whether the window had already handed on an event.
class EventWitness : public platform::EngineModule {
public:
    const bool* heard = nullptr;
    bool heardBefore = false;
    void BeginFrame() override { heardBefore = *heard; }
};

class WindowModules : public SceneFixture {};

// The witness joins the engine before the window exists, so running modules in the order they were
// added would start its frame before the events are pumped. The flag it samples is set by a
// listener on the window.
TEST_F(WindowModules, TheWindowPumpsItsEventsBeforeModulesMadeBeforeIt) {
    [[maybe_unused]] DriverLeakAllowance allowance;
    bool heard = false;
    // A local that the engine is told about, so it has to be removed again before the function
    // ends, while the fixture's engine lives on.
    EventWitness witness;
    witness.heard = &heard;
    engine.AddModule(witness);
    {
        Window window(engine, WindowOptions{"order test", 160, 90, true, false});
        auto listening = window.AddEventListener([&](const SDL_Event& event) {
            if (event.type == SDL_USEREVENT) heard = true;
        });
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        SDL_PushEvent(&event);
        Step();
        EXPECT_TRUE(witness.heardBefore);
    }
    engine.RemoveModule(witness);
}

TEST_F(WindowEvents, OpensClearedBeforeAnyFrameIsDrawn) {
    // Black, and at the far depth: what a window's memory held before never shows.
    const platform::FrameImage image = platform::Renderer::ReadPixels(320, 200);
    std::size_t black = 0;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        black += image.rgba[i] == 0 && image.rgba[i + 1] == 0 && image.rgba[i + 2] == 0;
    EXPECT_EQ(black, image.rgba.size() / 4);
    // Filled with zeros, so a read that writes nothing fails the comparison with 1.0, the far end
    // of OpenGL's default depth range.
    std::vector<float> depth(320 * 200, 0.0f);
    glReadPixels(0, 0, 320, 200, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    EXPECT_EQ(std::count(depth.begin(), depth.end(), 1.0f), static_cast<long>(depth.size()));
}

TEST_F(WindowEvents, IsTheEnginesWindowServiceWhileItLives) {
    EXPECT_EQ(&engine.Service<Window>(), &window);
    EXPECT_EQ(window.VideoDriver(), "offscreen");
}

/// Sets an environment variable for one scope and puts the old value back.
class ScopedEnvironment {
public:
    // Copies the old value into a string, since the pointer from getenv may be invalidated by
    // setenv. The name is kept as a pointer and has to outlive the object; a null value removes
    // the variable for the scope.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    // Empty when the variable did not exist, which differs from an existing variable with an empty
    // value: the first is unset again, the second is set to an empty text.
    std::optional<std::string> old_;
};

TEST(WindowWithoutDisplay, FailsWithOneLinePointingAtHeadless) {
    // No display server to reach: asking for one fails in SDL, asking for nothing makes SDL
    // fall back to a driver that shows nothing.
    for (const char* driver : {"x11", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(driver ? driver : "no driver asked for");
        ScopedEnvironment noVideo("SDL_VIDEODRIVER", driver);
        ScopedEnvironment noX("DISPLAY", nullptr);
        // Both display variables are cleared so that a desktop session running the tests cannot
        // lend SDL a server. The guards are declared before the engine, so the environment comes
        // back after the engine is gone.
        ScopedEnvironment noWayland("WAYLAND_DISPLAY", nullptr);
        [[maybe_unused]] DriverLeakAllowance allowance;
        platform::Engine engine;
        try {
            Window window(engine);
            ADD_FAILURE() << "a window opened without a display";
        } catch (const platform::WindowError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("no display"), std::string::npos) << message;
            EXPECT_NE(message.find("--headless"), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
        EXPECT_FALSE(engine.HasService<Window>());
    }
}

TEST(WindowDriver, IsLetGoOfOnceItAndTheWindowThatTookItAreGone) {
    struct Case {
        const char* what;
        bool inBackground;
        bool openWindow;
    };
    for (const Case& c : {Case{"loaded at once, taken by a window", false, true},
                          Case{"loaded in the background, taken by a window", true, true},
                          Case{"given up while it loads in the background", true, false}}) {
        SCOPED_TRACE(c.what);
        [[maybe_unused]] DriverLeakAllowance allowance;
        platform::Engine engine;
        {
            // Owned by this block until a window takes it. In the case that opens no window, the
            // driver is destroyed at the block's end, possibly while its loading still runs.
            auto driver = std::make_unique<platform::WindowDriver>(c.inBackground);
            EXPECT_EQ(driver->Name(), "offscreen");
            if (c.openWindow) {
                Window window(engine, std::move(driver), WindowOptions{"driver test", 160, 90});
                EXPECT_EQ(engine.Screen().width, 160);
                EXPECT_EQ(&engine.Service<Window>(), &window);
                EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
            }
        }
        // Zero means the video subsystem is shut down. The engine still lives here, so the release
        // cannot be left to its destructor.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        EXPECT_FALSE(engine.HasService<Window>());
    }
}

TEST(WindowDriver, ADriverThatDoesNotLoadFailsTheWindowWithOneLine) {
    // SDL reads this variable for the EGL library to load; a path with no file makes loading
    // OpenGL fail while the driver itself exists.
    ScopedEnvironment noEgl("SDL_VIDEO_EGL_DRIVER", "/nonexistent/libEGL.so.1");
    for (const bool inBackground : {false, true}) {
        SCOPED_TRACE(inBackground ? "in the background" : "at once");
        [[maybe_unused]] DriverLeakAllowance allowance;
        platform::Engine engine;
        try {
            Window window(engine, std::make_unique<platform::WindowDriver>(inBackground));
            ADD_FAILURE() << "a window opened without OpenGL";
        } catch (const platform::WindowError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("cannot load OpenGL on the offscreen video driver"),
                      std::string::npos)
                << message;
            EXPECT_NE(message.find("--headless"), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
        EXPECT_FALSE(engine.HasService<Window>());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
}

}  // namespace
