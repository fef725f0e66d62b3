#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace app {

int RunCommandLine(int argc, char** argv) {
    CLI::App cli{"Rad Prospector: scan, mine and refine your way out of the radioactive zone."};
    cli.require_subcommand(0, 1);
    cli.set_version_flag("--version", std::string("prospector ") + PROSPECTOR_VERSION);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return cli.exit(error);
    }
    if (cli.get_subcommands().empty()) {
        std::cout << cli.help();
        return 0;
    }
    return 0;
}

}  // namespace app
