/*
 * Walks a scene's object tree from its roots to count objects and their components, adds the
 * process's resident memory, and formats the result as one line of text.
 */
#include "app/session_stats.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/core/game_object.h"
#include "platform/scene/scene.h"

namespace app {

namespace {

void Count(const platform::GameObject& object, SessionStats& stats) {
    ++stats.objects;
    stats.components += object.Components().size();
    for (const auto& child : object.Children()) Count(*child, stats);
}

}  // namespace

SessionStats SessionStats::Take(const platform::Scene& scene) {
    SessionStats stats;
    for (const auto& root : scene.Roots()) Count(*root, stats);
    stats.residentBytes = ResidentBytes();
    return stats;
}

std::size_t SessionStats::ResidentBytes() {
    // statm: total and resident size in pages.
    std::ifstream statm("/proc/self/statm");
    std::size_t total = 0;
    std::size_t resident = 0;
    // Extraction fails when statm cannot be opened or parsed, and the result is then 0.
    if (!(statm >> total >> resident)) return 0;
    // With 4096-byte pages, 512 resident pages give 2097152 bytes, which Line shows as 2.0 MB.
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::string SessionStats::Line(double seconds) const {
    char line[160];
    // Text longer than the buffer is cut, still null-terminated.
    std::snprintf(line, sizeof line, "stats: t=%.0f s objects=%zu components=%zu resident=%.1f MB",
                  seconds, objects, components, static_cast<double>(residentBytes) / 1048576.0);
    return line;
}

}  // namespace app
