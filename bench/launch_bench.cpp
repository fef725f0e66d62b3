// Launch of the whole `prospector` process, from its start: in a window (SDL's offscreen driver)
// until the first frame is shown, that is until the first buffer swap after it was drawn has
// returned (the game logs "first frame shown" at debug level then); and headless until the
// process exits after one frame. Each repetition is one start; the median is the figure.
// The data folder is made by an untimed start first, as a player's is after their first game.
//
//   SDL_VIDEODRIVER=offscreen ./prospector_bench --benchmark_filter=Launch
//
// The game binary is the one next to this benchmark, or where PROSPECTOR_BIN says.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::filesystem::path GameBinary() {
    if (const char* given = std::getenv("PROSPECTOR_BIN")) return given;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "prospector";
}

/// A data folder of its own for one benchmark, removed at the end.
class DataFolder {
public:
    DataFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("prospector-launch-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
    }
    ~DataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

/// Starts the game with `arguments` and the environment plus `extra`, its standard error on a
/// pipe, and returns how long it took until a line of standard error contains `line`, or, with
/// no `line`, until it exited. Throws when it fails or never prints the line.
std::chrono::duration<double> TimeStart(const std::vector<std::string>& arguments,
                                        const std::vector<std::string>& extra,
                                        const std::string& line) {
    std::vector<std::string> words{GameBinary().string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment(extra);
    for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("no pipe for the game's output");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t child = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        throw std::runtime_error("cannot start " + words[0]);
    }
    std::string output;
    auto seen = std::chrono::steady_clock::time_point{};
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
        if (!line.empty() && seen == std::chrono::steady_clock::time_point{} &&
            output.find(line) != std::string::npos)
            seen = std::chrono::steady_clock::now();
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto exited = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the game failed: " + output);
    if (line.empty()) return exited - start;
    if (seen == std::chrono::steady_clock::time_point{})
        throw std::runtime_error("the game never printed \"" + line + "\": " + output);
    return seen - start;
}

void Launch(benchmark::State& state, const std::vector<std::string>& arguments,
            const std::vector<std::string>& extra, const std::string& line) {
    const DataFolder data;
    std::vector<std::string> withData(arguments);
    withData.insert(withData.end(), {"--data-dir", data.Path()});
    try {
        TimeStart(withData, extra, line);
        for (auto _ : state) state.SetIterationTime(TimeStart(withData, extra, line).count());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

void BM_LaunchWindowedToFirstFrame(benchmark::State& state) {
    // The first frame is shown at the start of the second.
    Launch(state, {"play", "--frames", "2"}, {"SPDLOG_LEVEL=debug"}, "first frame shown");
}
BENCHMARK(BM_LaunchWindowedToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void BM_LaunchWindowedWholeProcess(benchmark::State& state) {
    Launch(state, {"play", "--frames", "1"}, {}, "");
}
BENCHMARK(BM_LaunchWindowedWholeProcess)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void BM_LaunchHeadlessWholeProcess(benchmark::State& state) {
    Launch(state, {"play", "--headless", "--frames", "1"}, {}, "");
}
BENCHMARK(BM_LaunchHeadlessWholeProcess)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(21)
    ->ReportAggregatesOnly(true);

}  // namespace
