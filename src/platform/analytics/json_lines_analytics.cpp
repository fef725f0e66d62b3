#include "platform/analytics/json_lines_analytics.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/printable_text.h"

namespace platform {

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file) : file_(std::move(file)) {
    Open();
}

bool JsonLinesAnalytics::Open() {
    if (out_.is_open()) return true;
    std::error_code ignored;
    // An ofstream opens a folder for appending without complaint and fails only on writing.
    const bool folder = std::filesystem::is_directory(file_, ignored);
    if (!folder) {
        errno = 0;
        out_.open(file_, std::ios::app | std::ios::binary);
        if (out_.is_open()) return true;
    }
    const std::string reason = folder ? "it is a folder" : errno ? std::strerror(errno) : "";
    Fail("cannot open the analytics file " + Printable(file_.string()) +
         (reason.empty() ? "" : " (" + reason + ")"));
    return false;
}

void JsonLinesAnalytics::Fail(const std::string& what) {
    if (!failing_)
        Log::Error(what + "; design events are not recorded until it can be written again");
    failing_ = true;
}

void JsonLinesAnalytics::DesignEvent(std::string_view name) {
    if (!Open()) return;
    // ordered_json keeps "event" before "time", as readers of the file expect.
    nlohmann::ordered_json line;
    line["event"] = std::string(name);
    line["time"] = FormatTime(std::chrono::system_clock::now());
    // An event name that is not UTF-8 is written with replacement characters, not dropped.
    errno = 0;
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out_.flush();
    if (out_) {
        failing_ = false;
        return;
    }
    const std::string reason = errno ? std::strerror(errno) : "";
    Fail("cannot write to the analytics file " + Printable(file_.string()) +
         (reason.empty() ? "" : " (" + reason + ")"));
    // Start again from a fresh stream at the next event.
    out_.close();
    out_.clear();
}

std::string JsonLinesAnalytics::FormatTime(std::chrono::system_clock::time_point time) {
    const auto since = time.time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since - seconds);
    const std::time_t whole = static_cast<std::time_t>(seconds.count());
    std::tm utc{};
    gmtime_r(&whole, &utc);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(millis.count()));
    return std::string(text, length) + fraction;
}

}  // namespace platform
