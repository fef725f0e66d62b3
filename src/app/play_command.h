// `prospector play`: runs the game in a window, or headless.
#pragma once

#include <iosfwd>

#include "app/play_options.h"

namespace CLI {
class App;
}

namespace app {

/// The `play` subcommand and its options.
class PlayCommand {
public:
    /// Adds `play` with its options to `cli`.
    explicit PlayCommand(CLI::App& cli);

    /// Whether `play` was given on the parsed command line.
    bool Chosen() const;
    /// Plays one run with the parsed options; returns the exit status. Errors are one line on
    /// `err`; the autopilot's milestones go to `out`.
    int Run(std::ostream& out, std::ostream& err) const;
    /// The options as parsed.
    const PlayOptions& Options() const { return options_; }

private:
    CLI::App* play_ = nullptr;
    PlayOptions options_;
};

}  // namespace app
