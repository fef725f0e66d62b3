// The game's default analytics sink: a JSON-lines file in the data folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/analytics/analytics.h"

namespace platform {

/// Appends one line `{"event":NAME,"time":"YYYY-MM-DDTHH:MM:SS.mmmZ"}` per design event to a
/// file, flushed at once so the events of a killed run are kept.
class JsonLinesAnalytics final : public Analytics {
public:
    /// Opens `file` for appending (creating it); throws std::runtime_error naming the file when
    /// it cannot.
    explicit JsonLinesAnalytics(std::filesystem::path file);

    void DesignEvent(std::string_view name) override;

    /// The time as the lines write it: ISO-8601 in UTC with milliseconds.
    static std::string FormatTime(std::chrono::system_clock::time_point time);

private:
    std::filesystem::path file_;
    std::ofstream out_;
};

}  // namespace platform
