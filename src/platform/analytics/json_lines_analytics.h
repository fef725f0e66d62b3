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
///
/// Design events are never worth a game: a file that cannot be opened or written (a folder in
/// its place, a read-only folder, a full disk) loses the events, logs one error, and is tried
/// again at the next event; the error is logged again only after a write has succeeded.
class JsonLinesAnalytics final : public Analytics {
public:
    /// Opens `file` for appending (creating it). Never throws: a file that cannot be opened is
    /// logged and tried again at the first event.
    explicit JsonLinesAnalytics(std::filesystem::path file);

    void DesignEvent(std::string_view name) override;

    /// Whether the last attempt to open or write the file failed.
    bool Failing() const { return failing_; }

    /// The time as the lines write it: ISO-8601 in UTC with milliseconds.
    static std::string FormatTime(std::chrono::system_clock::time_point time);

private:
    /// Opens the file when it is not open; false (logged once) when it cannot be.
    bool Open();
    /// Logs `what` unless a failure is already logged and no write has succeeded since.
    void Fail(const std::string& what);

    std::filesystem::path file_;
    std::ofstream out_;
    bool failing_ = false;
};

}  // namespace platform
