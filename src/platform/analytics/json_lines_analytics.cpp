#include "platform/analytics/json_lines_analytics.h"

#include <ctime>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace platform {

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file)
    : file_(std::move(file)), out_(file_, std::ios::app | std::ios::binary) {
    if (!out_) throw std::runtime_error(file_.string() + ": cannot open the analytics file");
}

void JsonLinesAnalytics::DesignEvent(std::string_view name) {
    // ordered_json keeps "event" before "time", as readers of the file expect.
    nlohmann::ordered_json line;
    line["event"] = std::string(name);
    line["time"] = FormatTime(std::chrono::system_clock::now());
    // An event name that is not UTF-8 is written with replacement characters, not dropped.
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out_.flush();
    if (!out_) throw std::runtime_error(file_.string() + ": cannot write the analytics event");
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
