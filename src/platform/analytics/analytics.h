// Design events: the game's only telemetry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The analytics service: accepts design events by name.
class Analytics {
public:
    virtual ~Analytics() = default;
    /// Records that the design event `name` happened now.
    virtual void DesignEvent(std::string_view name) = 0;
};

/// Keeps the names of the events it is sent: tests, headless runs.
class RecordingAnalytics final : public Analytics {
public:
    void DesignEvent(std::string_view name) override { events_.emplace_back(name); }
    /// The events sent so far, oldest first.
    const std::vector<std::string>& Events() const { return events_; }
    /// Forgets the events sent so far.
    void Clear() { events_.clear(); }

private:
    std::vector<std::string> events_;
};

}  // namespace platform
