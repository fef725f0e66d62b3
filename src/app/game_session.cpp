/*
 * Builds one run of the game, plays its frames and closes it down. The constructor works in a
 * fixed order: script, video driver, data folder and lock, store, services, modules, then the
 * first scene, whose loading opens the window of a run that has one. Run then gives Frame and
 * Finish to the main loop. Input from the window and from a script meets in FeedInput, so both are
 * recorded and handled alike. The engine's game time decides the time limit, the stats lines and
 * the recorded times.
 */
#include "app/game_session.h"

#include <chrono>
#include <stdexcept>

#include "app/autopilot.h"
#include "app/data_dir.h"
#include "app/death_count.h"
#include "app/option_checks.h"
#include "app/run_report.h"
#include "app/session_stats.h"
#include "platform/core/printable_text.h"
#include "platform/main_loop.h"
#include "platform/render/render_module.h"
#include "platform/render/ui_renderer.h"
#include "platform/render/window.h"
#include "platform/ui/font_atlas.h"

namespace app {

namespace {
/// A real frame longer than this is played as this long: a stall must not become a jump.
constexpr float kMaxRealFrame = 0.1f;
/// How long a save during play waits for a store locked by another process: a failed save is
/// tried again later, and a frame must not stall for it.
constexpr std::chrono::milliseconds kPlayingLockWait{4};
}  // namespace

std::filesystem::path GameSession::PrepareDataDir(const PlayOptions& options) {
    std::filesystem::path folder = DataDir::Find(options.dataDir);
    DataDir::Create(folder);
    DataDir::CheckWritable(folder);
    return folder;
}

// An empty result from Take means the lock was not had, and becomes an error. The lock ends up in
// lock_, which is declared before store_ and analytics_ and so is destroyed after both.
DataDirLock GameSession::LockDataDir(const std::filesystem::path& folder) {
    std::optional<DataDirLock> lock = DataDirLock::Take(folder, DataDirLock::kWait);
    if (!lock)
        throw DataDirError("the data folder " + platform::Printable(folder.string()) +
                           " is in use by another game (one game per data folder)");
    return std::move(*lock);
}

// Members are built in the order the header declares them, whatever the order here: dataDir_ must
// come before lock_, and lock_ before store_. If a check below throws, the built members are
// destroyed but ~GameSession does not run.
GameSession::GameSession(const PlayOptions& options, std::ostream& out)
    : options_(options),
      out_(out),
      script_(options.inputScript.empty()
                  ? std::vector<ScriptedInput>{}
                  : ReadInputScript(options.inputScript, {options.width, options.height})),
      video_(options.headless ? nullptr
                              : std::make_unique<platform::WindowDriver>(
                                    platform::WindowDriver::kLoadsInBackground)),
      dataDir_(PrepareDataDir(options)),
      lock_(LockDataDir(dataDir_)),
      store_(DataDir::OpenStore(dataDir_, true)),
      analytics_(DataDir::AnalyticsFile(dataDir_)),
      haptics_(options.headless ? std::unique_ptr<platform::Haptics>(
                                      std::make_unique<platform::CountingHaptics>())
                                : std::make_unique<platform::GamepadHaptics>()),
      assets_(options.contentDir),
      loader_(assets_) {
    // Finish saves the picture through render_, which only OpenWindow creates, and a headless run
    // never calls that.
    if (options_.headless && !options_.screenshot.empty())
        throw std::invalid_argument(
            "--screenshot needs a window: drop --headless (with no display, set "
            "SDL_VIDEODRIVER=offscreen)");
    // Written as a negated range so that NaN is refused too: both comparisons with NaN are false,
    // while a test for below or above would let it pass.
    if (!(options_.dt >= kMinFrameTime && options_.dt <= kMaxFrameTime))
        throw std::invalid_argument("--dt " + FormatNumber(options_.dt) + " is not from " +
                                    FormatNumber(kMinFrameTime) + " to " +
                                    FormatNumber(kMaxFrameTime) + " seconds");

    // The engine gets bare pointers and the session stays the owner. The services are declared
    // before engine_, so they outlive it.
    engine_.Provide<platform::KeyValueStore>(store_.get());
    engine_.Provide<platform::Analytics>(&analytics_);
    engine_.Provide<platform::Haptics>(haptics_.get());
    engine_.Provide<platform::AssetLibrary>(&assets_);
    engine_.Screen() = {options_.width, options_.height};

    // The font atlas is the dearest part of a windowed start; the data folder keeps it.
    platform::FontAtlas::SharedCacheDirectory(dataDir_);
    physics_ = std::make_unique<platform::PhysicsModule>(engine_);
    input_ = std::make_unique<platform::Input>(engine_);

    if (!options_.inputRecord.empty())
        recorder_ = std::make_unique<InputRecorder>(options_.inputRecord);
    // The player calls FeedInput, so a scripted run can be recorded as well. It removes itself
    // from the engine when destroyed, so scriptPlayer_ must stay declared after engine_.
    if (!options_.inputScript.empty())
        scriptPlayer_ = std::make_unique<InputScriptPlayer>(
            engine_, std::move(script_), [this](const SDL_Event& event) { FeedInput(event); });
    if (options_.autopilot) autopilot_ = std::make_unique<Autopilot>(engine_, *input_, out_);
    deaths_ = std::make_unique<DeathCount>(engine_);

    std::vector<platform::SceneSource> scenes;
    if (options_.scene.empty())
        scenes = loader_.ReadSceneList();
    else
        scenes.push_back(loader_.Source(options_.scene));
    if (video_ && !scenes.empty())
        // The window opens once the first scene's objects are built and before any of them
        // starts, so their start-up finds it as it always did, and a window that cannot open
        // leaves a scene that never started (nothing saved, nothing reported).
        scenes.front() = [this, build = scenes.front()](platform::Scene& scene) {
            // build is a copy taken before the front entry is overwritten, so this does not call
            // itself. OpenWindow hands video_ over, so loading this scene again opens no second
            // window.
            build(scene);
            if (video_) OpenWindow();
        };
    engine_.SetScenes(std::move(scenes));
    engine_.LoadScene(0);
    // The record is loaded; from now on a save must not hold a frame up.
    store_->LockWait(kPlayingLockWait);
}

void GameSession::OpenWindow() {
    platform::WindowOptions windowOptions;
    windowOptions.width = options_.width;
    windowOptions.height = options_.height;
    window_ = std::make_unique<platform::Window>(engine_, std::move(video_), windowOptions);
    windowInput_ = window_->AddEventListener([this](const SDL_Event& event) { FeedInput(event); });
    render_ = std::make_unique<platform::RenderModule>(engine_, *window_);
    ui_ = std::make_unique<platform::UiRenderer>(engine_);
    uiOverlay_ = render_->AddOverlay([this](int width, int height) { ui_->Draw(width, height); });
}

GameSession::~GameSession() {
    // Take the scene down while the modules its components talk to are still there.
    autopilot_.reset();
    // Members are destroyed in reverse order, so render_, input_ and physics_ would go before
    // engine_ and the scene it holds. Loading an empty scene first avoids that; deaths_ is still
    // in place while it happens.
    engine_.LoadScene([](platform::Scene&) {});
    deaths_.reset();
}

void GameSession::FeedInput(const SDL_Event& event) {
    if (recorder_) recorder_->Write(engine_.GetTime().time, event, engine_.Screen());
    input_->HandleEvent(event);
}

bool GameSession::Finished(long long framesRun) const {
    if (engine_.QuitRequested()) return true;
    if (options_.frames && framesRun >= *options_.frames) return true;
    if (options_.seconds && engine_.GetTime().time + 1e-9 >= *options_.seconds) return true;
    return false;
}

void GameSession::PrintStats() {
    if (!options_.statsEvery) return;
    const double now = engine_.GetTime().time;
    if (now + 1e-9 < nextStats_) return;
    out_ << SessionStats::Take(engine_.GetScene()).Line(now) << std::endl;
    while (nextStats_ <= now + 1e-9) nextStats_ += *options_.statsEvery;
}

bool GameSession::Frame() {
    // Catches a limit of 0 frames, a quit asked for before the first frame, and a call after the
    // end.
    if (Finished(framesRun_)) return false;
    engine_.RunFrame(options_.headless ? static_cast<float>(options_.dt) : clock_.Next());
    if (window_ && !window_->Visible()) platform::RestWhileHidden();
    ++framesRun_;
    PrintStats();
    return !Finished(framesRun_);
}

void GameSession::Finish() {
    if (!options_.screenshot.empty()) render_->SaveScreenshot(options_.screenshot);
    if (!options_.report.empty())
        RunReport::Write(
            options_.report,
            RunReport::Describe(
                engine_, autopilot_ ? autopilot_->Milestones().Listed() : std::vector<Milestone>(),
                deaths_->Count()));
    // Sync comes after Quit so that it also covers anything saved while quitting.
    engine_.Quit();
    store_->Sync();
}

int GameSession::Run() {
    if (options_.statsEvery) nextStats_ = *options_.statsEvery;
    clock_ = platform::FrameClock({static_cast<float>(options_.dt), kMaxRealFrame});
    if (window_)
        hiddenSync_ = window_->AddEventListener([this](const SDL_Event& event) {
            if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_HIDDEN ||
                                                  event.window.event == SDL_WINDOWEVENT_MINIMIZED))
                store_->Sync();
        });
    // Finish is handed to the loop, not called after it: in the browser RunMainLoop returns before
    // the first frame.
    platform::RunMainLoop(
        options_.headless ? platform::LoopPacing::Unpaced : platform::LoopPacing::Display,
        [this] { return Frame(); }, [this] { Finish(); });
    return 0;
}

}  // namespace app
