// The options of `prospector play`.
#pragma once

#include <optional>
#include <string>

namespace app {

/// The frame times a headless run accepts, in seconds.
inline constexpr double kMinFrameTime = 1e-4;
inline constexpr double kMaxFrameTime = 1.0;
/// The window sizes `play` accepts, in pixels.
inline constexpr int kMinWindowSize = 64;
inline constexpr int kMaxWindowSize = 8192;

/// How one run of the game is set up and when it stops.
struct PlayOptions {
    /// No window and no drawing: the same game loop with a fixed frame time.
    bool headless = false;
    /// Stop after this many frames.
    std::optional<long long> frames;
    /// Stop after this much game time, in seconds.
    std::optional<double> seconds;
    /// Frame time of a headless run, in seconds.
    double dt = 1.0 / 60.0;
    /// Write a PNG of the last frame drawn here, when set.
    std::string screenshot;
    /// Window size in pixels.
    int width = 1280;
    int height = 720;
    /// Play this scene file instead of the scene list (a path under the content folder or not).
    std::string scene;
    /// The --data-dir value; empty: the usual places.
    std::string dataDir;
    /// The content folder.
    std::string contentDir;
    /// Let the autopilot play through the joystick.
    bool autopilot = false;
    /// Feed the input events of this JSON-lines file (see app/input_script.h); empty: none.
    std::string inputScript;
    /// Write every input event of the session to this file in the same format; empty: none.
    std::string inputRecord;
    /// Write the run's report (RunReport) here at exit, when set.
    std::string report;
    /// Print the scene's object count and the resident memory every this many game seconds.
    std::optional<double> statsEvery;
};

}  // namespace app
