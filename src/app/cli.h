// The command line: subcommands and their options.
#pragma once

namespace app {

/// Parses the command line and runs the chosen subcommand; returns the exit status.
int RunCommandLine(int argc, char** argv);

}  // namespace app
