/*
 * Bounds the report's length by grouping lines that differ only in their figures. Add sorts each
 * line into its kind through Kind and either keeps it or counts it; Listed builds the summaries on
 * a copy, so it can be called mid-run and more lines added afterwards.
 */
#include "app/autopilot_milestones.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace app {

std::string AutopilotMilestones::Kind(const std::string& line) {
    std::string kind;
    kind.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The character tests are undefined for negative values, which a plain char can hold.
        const auto c = static_cast<unsigned char>(line[i]);
        // A figure is its digits and any point between them: "27.9" goes as a whole.
        const bool inFigure =
            std::isdigit(c) || (c == '.' && i > 0 && i + 1 < line.size() &&
                                std::isdigit(static_cast<unsigned char>(line[i - 1])) &&
                                std::isdigit(static_cast<unsigned char>(line[i + 1])));
        if (!inFigure) kind += line[i];
    }
    return kind;
}

void AutopilotMilestones::Add(double t, const std::string& what) {
    ++said_;
    const std::string kind = Kind(what);
    // A kind seen for the first time gets a tally starting at zero.
    auto [found, isNew] = tallies_.try_emplace(kind);
    if (isNew) kinds_.push_back(kind);
    Tally& tally = found->second;
    if (tally.listed < kListedPerKind) {
        ++tally.listed;
        listed_.push_back({t, what});
        return;
    }
    // The old count is tested, so only the 51st line of a kind sets this time.
    if (tally.more++ == 0) tally.firstLeftOut = t;
    tally.last = {t, what};
}

std::vector<Milestone> AutopilotMilestones::Listed() const {
    std::vector<Milestone> listed = listed_;
    for (const std::string& kind : kinds_) {
        const Tally& tally = tallies_.at(kind);
        if (tally.more == 0) continue;
        char from[48];
        std::snprintf(from, sizeof from, " (from %.1f s)", tally.firstLeftOut);
        // With 53 lines of one kind, 50 stay and this entry reads "3 more like: ".
        listed.push_back(
            {tally.last.t, std::to_string(tally.more) + " more like: " + tally.last.what + from});
    }
    // A summary comes after the lines it follows up: at one time, the kept ones first.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Milestone& a, const Milestone& b) { return a.t < b.t; });
    return listed;
}

}  // namespace app
