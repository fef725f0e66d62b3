// One run of the game: the engine with its services and modules, the content, and the loop.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>

#include "app/data_dir_lock.h"
#include "app/input_script.h"
#include "app/play_options.h"
#include "platform/analytics/json_lines_analytics.h"
#include "platform/core/event.h"
#include "platform/engine.h"
#include "platform/haptics/haptics.h"
#include "platform/input/input.h"
#include "platform/physics/physics_module.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/sqlite_key_value_store.h"
#include "platform/time/frame_clock.h"

namespace platform {
class Window;
class WindowDriver;
class RenderModule;
class UiRenderer;
}  // namespace platform

namespace app {

class Autopilot;
class DeathCount;

/// Sets up a run from its options and plays it until a stop condition or the window closes.
class GameSession {
public:
    /// Opens the data folder (taking its lock: one game per folder), the save store (making
    /// sure it can be written) and loads scene 0, opening the window (unless headless) between
    /// building the scene's objects and starting them. Throws with a one-line reason when any of
    /// it fails, before the game starts.
    /// Milestones of the autopilot go to `out`.
    GameSession(const PlayOptions& options, std::ostream& out);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Runs frames until the options' frame or time limit, or until the player quits, then
    /// writes the screenshot and the report when asked. Returns the exit status. In the browser
    /// it returns before the first frame and the page's animation frames run the session, which
    /// must stay alive until they are done.
    int Run();
    /// Runs one frame of the run: of --dt game seconds headless, of the real time since the last
    /// frame in a window. Returns whether another frame follows; false, without running a frame,
    /// once a stop condition holds.
    bool Frame();

    platform::Engine& GetEngine() { return engine_; }

private:
    static std::filesystem::path PrepareDataDir(const PlayOptions& options);
    static DataDirLock LockDataDir(const std::filesystem::path& folder);
    /// Opens the window on the loaded video driver, with the renderer and the UI pass.
    void OpenWindow();
    bool Finished(long long framesRun) const;
    /// Prints the session's figures when the game time has reached the next --stats-every mark.
    void PrintStats();
    /// What is left once the last frame has run: the screenshot, the report, quitting.
    void Finish();
    /// Hands an input event (of the window or the script) to the input, recording it if asked.
    void FeedInput(const SDL_Event& event);

    PlayOptions options_;
    std::ostream& out_;
    /// Read first, so a bad script stops the run before the data folder is touched.
    std::vector<ScriptedInput> script_;
    /// The video driver while it loads, until the window takes it. Loading it is most of opening
    /// a window, so it starts before anything else and runs while the data folder is opened and
    /// the scene is built, which need no window.
    std::unique_ptr<platform::WindowDriver> video_;
    std::filesystem::path dataDir_;
    DataDirLock lock_;
    std::unique_ptr<platform::SqliteKeyValueStore> store_;
    platform::JsonLinesAnalytics analytics_;
    std::unique_ptr<platform::Haptics> haptics_;
    platform::AssetLibrary assets_;
    platform::SceneLoader loader_;
    platform::Engine engine_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<platform::PhysicsModule> physics_;
    std::unique_ptr<platform::Input> input_;
    std::unique_ptr<platform::RenderModule> render_;
    std::unique_ptr<platform::UiRenderer> ui_;
    platform::Subscription windowInput_;
    platform::Subscription uiOverlay_;
    std::unique_ptr<Autopilot> autopilot_;
    std::unique_ptr<DeathCount> deaths_;
    std::unique_ptr<InputRecorder> recorder_;
    std::unique_ptr<InputScriptPlayer> scriptPlayer_;
    /// Game time of the next --stats-every line.
    double nextStats_ = 0.0;
    /// Frames run so far.
    long long framesRun_ = 0;
    /// The real time of a windowed run's frames.
    platform::FrameClock clock_;
    /// Syncs the store when the window is hidden: the last chance a browser page may give.
    platform::Subscription hiddenSync_;
};

}  // namespace app
