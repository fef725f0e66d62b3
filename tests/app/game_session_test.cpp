// The session's frames, one call at a time: the loop that calls them stops at the run's limits,
// a hidden window stops game time without the time it was hidden coming back as a jump, and the
// store is synced when the window is hidden and when the run ends. A headless session never loads
// SDL.
#include "app/game_session.h"

#include <gtest/gtest.h>

#include <link.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>
#include <vector>

#include "driver_leak_allowance.h"
#include "platform/render/window.h"
#include "platform/sdl/sdl_library.h"
#include "platform/storage/sqlite_key_value_store.h"
#include "temp_folder.h"

namespace {

/// A windowed session of the real content in a small offscreen window.
class WindowedSession : public ::testing::Test {
protected:
    DriverLeakAllowance allowance;
    TempFolder data;
    std::ostringstream out;
    std::unique_ptr<app::GameSession> session;

    void Open(const app::PlayOptions& extra = {}) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        app::PlayOptions options = extra;
        options.width = 320;
        options.height = 180;
        options.dataDir = data.Path().string();
        options.contentDir = std::string(PROSPECTOR_SOURCE_DIR) + "/content";
        try {
            session = std::make_unique<app::GameSession>(options, out);
        } catch (const platform::WindowError& error) {
            GTEST_SKIP() << error.what();
        }
    }
    platform::Engine& Engine() { return session->GetEngine(); }
    /// Queues a window event of the session's window, as the system would send it.
    void PushWindowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        event.window.windowID = SDL_GetWindowID(Engine().Service<platform::Window>().Handle());
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    /// Game seconds that `frames` calls of Frame play.
    double GameSecondsOf(int frames) {
        const double before = Engine().GetTime().time;
        for (int i = 0; i < frames; ++i) EXPECT_TRUE(session->Frame());
        return Engine().GetTime().time - before;
    }
};

TEST_F(WindowedSession, FramesRunOneACallUntilTheFrameLimit) {
    app::PlayOptions options;
    options.frames = 3;
    Open(options);
    if (!session) return;
    const std::uint64_t start = Engine().GetTime().frameCount;
    // The first frame plays --dt, not the time the start-up took.
    EXPECT_NEAR(GameSecondsOf(1), options.dt, 1e-6);
    EXPECT_TRUE(session->Frame());
    EXPECT_FALSE(session->Frame()) << "the third frame is the last";
    EXPECT_FALSE(session->Frame()) << "no frame past the limit";
    EXPECT_EQ(Engine().GetTime().frameCount - start, 3u);
}

TEST_F(WindowedSession, AHiddenWindowStopsGameTimeUntilItIsShownAgain) {
    Open();
    if (!session) return;
    GameSecondsOf(2);
    for (const SDL_WindowEventID hide : {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED}) {
        PushWindowEvent(hide);
        GameSecondsOf(1);  // the frame that hears of it
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // No game time, and so no fixed step either.
        EXPECT_EQ(GameSecondsOf(3), 0.0) << "hidden by event " << hide;
        PushWindowEvent(hide == SDL_WINDOWEVENT_HIDDEN ? SDL_WINDOWEVENT_SHOWN
                                                       : SDL_WINDOWEVENT_RESTORED);
        GameSecondsOf(1);
        EXPECT_GT(GameSecondsOf(2), 0.0) << "shown again after event " << hide;
    }
}

TEST_F(WindowedSession, AHiddenWindowsFramesRestInsteadOfSpinning) {
    Open();
    if (!session) return;
    GameSecondsOf(1);
    SDL_HideWindow(Engine().Service<platform::Window>().Handle());
    GameSecondsOf(1);  // the frame that hears of it
    // Nothing is drawn, so no buffer swap waits for the display: the frames rest instead.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(GameSecondsOf(5), 0.0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5 * 15));
    SDL_ShowWindow(Engine().Service<platform::Window>().Handle());
    GameSecondsOf(1);
    EXPECT_GT(GameSecondsOf(1), 0.0);
}

TEST_F(WindowedSession, TheTimeNoFrameRanIsNotPlayedAsOneFrame) {
    // In the browser a hidden tab runs no frames at all: the window's hiding and showing are
    // both heard by the first frame after the gap.
    app::PlayOptions options;
    options.dt = 1.0 / 60.0;
    Open(options);
    if (!session) return;
    GameSecondsOf(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    PushWindowEvent(SDL_WINDOWEVENT_SHOWN);
    EXPECT_NEAR(GameSecondsOf(1), 1.0 / 60.0, 1e-6);
    EXPECT_LT(GameSecondsOf(1), 0.1);
}

TEST_F(WindowedSession, HidingTheWindowAndEndingTheRunSyncTheStore) {
    app::PlayOptions options;
    options.frames = 4;
    Open(options);
    if (!session) return;
    struct Sync {
        std::uint64_t frame;
        bool quitting;
    };
    std::vector<Sync> syncs;
    dynamic_cast<platform::SqliteKeyValueStore&>(Engine().Service<platform::KeyValueStore>())
        .AfterCommit([&] {
            syncs.push_back({Engine().GetTime().frameCount, Engine().QuitRequested()});
        });
    const std::uint64_t first = Engine().GetTime().frameCount + 1;
    PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    EXPECT_EQ(session->Run(), 0);
    ASSERT_FALSE(syncs.empty());
    EXPECT_EQ(syncs.front().frame, first) << "the frame that hears of the hiding syncs";
    EXPECT_FALSE(syncs.front().quitting);
    EXPECT_TRUE(syncs.back().quitting) << "the run's end syncs last";
}

/// Whether a library whose file name holds `name` is mapped into this process.
bool Mapped(const char* name) {
    return dl_iterate_phdr(
               [](dl_phdr_info* info, std::size_t, void* wanted) {
                   return std::strstr(info->dlpi_name, static_cast<const char*>(wanted)) ? 1 : 0;
               },
               const_cast<char*>(name)) != 0;
}

TEST(HeadlessSession, PlaysWithoutLoadingSdl) {
    // Another test of the same process may have opened a window; ctest runs each on its own.
    if (platform::SdlLoaded()) GTEST_SKIP() << "SDL was loaded before this test";
    TempFolder data;
    std::ostringstream out;
    app::PlayOptions options;
    options.headless = true;
    options.autopilot = true;
    options.frames = 120;
    options.dataDir = data.Path().string();
    options.contentDir = std::string(PROSPECTOR_SOURCE_DIR) + "/content";
    {
        app::GameSession session(options, out);
        EXPECT_EQ(session.Run(), 0);
    }
    EXPECT_FALSE(platform::SdlLoaded());
    EXPECT_FALSE(Mapped("libSDL2")) << "something links or loads SDL's library itself";
}

}  // namespace
