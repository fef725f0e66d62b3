/*
 * Declares the play subcommand and turns a parsed command line into one game session. The
 * constructor ties each option to a member of options_, the parser fills these in when the owner
 * of the CLI::App parses, and Run hands them to a GameSession. Chosen and Run therefore make sense
 * only after parsing.
 */
#include "app/play_command.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <ostream>

#include "app/game_session.h"
#include "app/option_checks.h"
#include "platform/render/window.h"

namespace app {

namespace {

/// Refuses "nan" and "inf" for a number of seconds: NaN passes every range check (each
/// comparison with it is false), and neither is a time the loop can count to.
const CLI::Validator kFinite(
    [](std::string& text) {
        double value = 0.0;
        if (CLI::detail::lexical_cast(text, value) && !std::isfinite(value))
            return "Value " + text + " is not a finite number";
        return std::string();
    },
    "FINITE");

}  // namespace

// The parser keeps references to the members of options_ and writes to them during parsing, so
// this object must stay at the same address from here until parsing is done.
PlayCommand::PlayCommand(CLI::App& cli) {
    // Set before --content is added below, because capture_default_str copies the value the member
    // has at that moment into the help text.
    options_.contentDir = std::string(PROSPECTOR_SOURCE_DIR) + "/content";
    play_ = cli.add_subcommand("play", "Play the game in a window, or headless");
    play_->add_flag("--headless", options_.headless,
                    "No window and no drawing: the same loop with a fixed frame time");
    play_->add_option("--frames", options_.frames, "Stop after N frames")->check(PositiveNumber());
    play_->add_option("--seconds", options_.seconds, "Stop after S seconds of game time")
        ->check(PositiveNumber());
    // Both ends of the range are allowed, 0.0001 and 1; the default of 1/60 lies between them.
    play_->add_option("--dt", options_.dt, "Frame time of a headless run, in seconds")
        ->check(NumberFrom(kMinFrameTime, kMaxFrameTime))
        ->capture_default_str();
    play_->add_option("--screenshot", options_.screenshot,
                      "Write a PNG of the last frame drawn to FILE");
    play_->add_option("--width", options_.width, "Window width in pixels")
        ->check(NumberFrom(kMinWindowSize, kMaxWindowSize))
        ->capture_default_str();
    play_->add_option("--height", options_.height, "Window height in pixels")
        ->check(NumberFrom(kMinWindowSize, kMaxWindowSize))
        ->capture_default_str();
    play_->add_option(
        "--scene", options_.scene,
        "Play this scene file (relative to the content folder) instead of the scene list");
    play_->add_option("--data-dir", options_.dataDir,
                      "Folder of the save store and the analytics file");
    play_->add_option("--content", options_.contentDir, "The content folder")
        ->capture_default_str();
    play_->add_flag("--autopilot", options_.autopilot,
                    "Let the autopilot play through the joystick");
    play_->add_option("--input", options_.inputScript,
                      "Feed the input events of this JSON-lines file, as real input");
    play_->add_option("--record", options_.inputRecord,
                      "Write every input event of the session to FILE, in the --input format");
    play_->add_option("--report", options_.report,
                      "At exit, write what a player could see to FILE as one JSON object");
    play_
        ->add_option("--stats-every", options_.statsEvery,
                     "Print the scene's object count and the resident memory every S seconds "
                     "of game time")
        ->check(PositiveNumber());
}

bool PlayCommand::Chosen() const {
    return play_->parsed();
}

int PlayCommand::Run(std::ostream& out, std::ostream& err) const {
    try {
        // The session is built inside the try block, so a failure while setting up is reported
        // like one during play: one line on err and status 1.
        GameSession session(options_, out);
        return session.Run();
    } catch (const std::exception& error) {
        err << "prospector play: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace app
