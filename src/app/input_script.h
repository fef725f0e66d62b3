// Scripted and recorded input: JSON lines of timed pointer and key events, read into window
// events that go through the same path as a real mouse or keyboard, and written from them.
//
// One event a line, `t` in seconds of game time, `x` and `y` in pixels from the top left:
//   {"t": 1.5, "pointer": "down", "x": 640, "y": 600}
//   {"t": 1.6, "pointer": "move", "x": 640, "y": 420}
//   {"t": 40, "pointer": "up"}
//   {"t": 2, "key": "w", "down": true}
#pragma once

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace app {

/// A script that cannot be read or a record that cannot be written; the message names the file
/// (and the line).
class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One event of a script: the window event and the game time it applies at.
struct ScriptedInput {
    /// Game time in seconds; the event applies on the first frame at or after it.
    double time = 0.0;
    /// The event as the window would report it.
    SDL_Event event{};
};

/// Reads every line of `file` into events for a screen of `screen` pixels. Throws
/// InputScriptError naming the file and line of the first bad one: not an object, an unknown
/// member, a time that is negative or before the line above, a position off the screen, an
/// unknown key name. Blank lines are skipped.
std::vector<ScriptedInput> ReadInputScript(const std::filesystem::path& file,
                                           const platform::ScreenSize& screen);

/// The script line of `event` at game time `time`, or nothing for an event a script does not
/// hold (other mouse buttons, key repeats, window and controller events). Touches become
/// pointer events at their pixel position on `screen`.
std::optional<std::string> InputScriptLine(double time, const SDL_Event& event,
                                           const platform::ScreenSize& screen);

/// Hands the events of a script to `feed` as the engine's game time reaches them, at the start
/// of each frame.
class InputScriptPlayer final : public platform::EngineModule {
public:
    /// Joins `engine` as a module; `feed` takes each event when its time has come.
    InputScriptPlayer(platform::Engine& engine, std::vector<ScriptedInput> events,
                      std::function<void(const SDL_Event&)> feed);
    /// Leaves the engine.
    ~InputScriptPlayer() override;
    InputScriptPlayer(const InputScriptPlayer&) = delete;
    InputScriptPlayer& operator=(const InputScriptPlayer&) = delete;

    /// Feeds every event whose time is at or before the frame's game time.
    void BeginFrame() override;
    /// Whether every event has been fed.
    bool Done() const { return next_ == events_.size(); }

private:
    platform::Engine& engine_;
    std::vector<ScriptedInput> events_;
    std::function<void(const SDL_Event&)> feed_;
    std::size_t next_ = 0;
};

/// Writes the input events of a session to a file as script lines, each flushed as written so
/// a session that ends abruptly keeps what it had.
class InputRecorder {
public:
    /// Creates (or empties) `file`; throws InputScriptError when it cannot be written.
    explicit InputRecorder(const std::filesystem::path& file);

    /// Writes the line of `event` at game time `time`, if the event has one.
    void Write(double time, const SDL_Event& event, const platform::ScreenSize& screen);

private:
    std::filesystem::path file_;
    std::ofstream out_;
};

}  // namespace app
