// Entry point of the `prospector` command.
#include "app/cli.h"

int main(int argc, char** argv) {
    return app::RunCommandLine(argc, argv);
}
