// The milestones a run keeps for its report: every one of a kind up to a bound, then a count of
// the rest, so that a run of any length keeps about the same number of lines.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace app {

/// One milestone of a run: when, in game seconds, and what.
struct Milestone {
    double t = 0.0;
    std::string what;
};

/// The milestones of a run, as the run report lists them. Lines that differ only in their
/// figures are of one kind ("mined RockDeposit", "entered world 0" and "entered world 1",
/// "cube picked (3 on the stack)"); the first kListedPerKind of each kind are kept as they came,
/// and the later ones of that kind are counted into one summary line instead.
class AutopilotMilestones {
public:
    /// Lines of one kind kept in full before the rest of that kind is counted.
    static constexpr std::size_t kListedPerKind = 50;

    /// Takes the milestone `what` said at game time `t`.
    void Add(double t, const std::string& what);
    /// How many milestones were said, listed or counted.
    std::size_t Said() const { return said_; }
    /// The milestones in the order of their times: those kept, and for each kind with lines left
    /// out one summary at the time of the last of them, "<n> more like: <that last line> (from
    /// <time of the first left out> s)".
    std::vector<Milestone> Listed() const;
    /// The kind of `line`: its text with every figure taken out.
    static std::string Kind(const std::string& line);

private:
    /// What is known of one kind.
    struct Tally {
        /// Lines of the kind kept in full.
        std::size_t listed = 0;
        /// Lines left out, the first one's time and the last one.
        std::size_t more = 0;
        double firstLeftOut = 0.0;
        Milestone last;
    };

    std::vector<Milestone> listed_;
    /// Each kind's tally, and the kinds in the order they first came (so the summaries of
    /// kinds left out at the same time keep one order).
    std::unordered_map<std::string, Tally> tallies_;
    std::vector<std::string> kinds_;
    std::size_t said_ = 0;
};

}  // namespace app
