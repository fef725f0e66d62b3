#include "app/cli.h"

#include <spdlog/cfg/env.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/assets_command.h"
#include "app/play_command.h"
#include "app/save_command.h"

namespace app {

int RunCommandLine(int argc, char** argv) {
    // The engine's log is diagnostics: standard error, so that standard output carries only
    // what a command prints (the autopilot's milestones, a record as JSON).
    spdlog::set_default_logger(std::make_shared<spdlog::logger>(
        "", std::make_shared<spdlog::sinks::stderr_color_sink_mt>()));
    // SPDLOG_LEVEL=debug (or warn, off...) sets how much of it is shown.
    spdlog::cfg::load_env_levels();
    CLI::App cli{"Rad Prospector: scan, mine and refine your way out of the radioactive zone."};
    cli.require_subcommand(0, 1);
    cli.set_version_flag("--version", std::string("prospector ") + PROSPECTOR_VERSION);
    const SaveCommand save(cli);
    const AssetsCommand assets(cli);
    const PlayCommand play(cli);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return cli.exit(error);
    }
    if (save.Chosen()) return save.Run(std::cout, std::cerr);
    if (assets.Chosen()) return assets.Run(std::cout, std::cerr);
    if (play.Chosen()) return play.Run(std::cout, std::cerr);
    std::cout << cli.help();
    return 0;
}

}  // namespace app
