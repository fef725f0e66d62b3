// The milestones a run keeps for its report: lines that differ only in their figures are one
// kind, each kind is listed up to its bound and then counted, and the list stays in time order.
#include "app/autopilot_milestones.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app::AutopilotMilestones;

TEST(AutopilotMilestones, LinesThatDifferOnlyInTheirFiguresAreOneKind) {
    struct Case {
        std::string a, b;
        bool sameKind;
    };
    const std::vector<Case> cases = {
        {"entered world 0", "entered world 1", true},
        {"cube picked (1 on the stack)", "cube picked (12 on the stack)", true},
        {"retreating to MainZone: radiation 27.9 of 41.0",
         "retreating to MainZone: radiation 3.0 of 15.0", true},
        {"coins collected: money 9", "coins collected: money 1631", true},
        {"mined RockDeposit", "mined WoodDeposit", false},
        {"delivered 9 resources to the refinery", "delivered 2 cubes to the squeezer", false},
        {"bought storage level 2", "bought scanner level 2", false},
        // A point that is not between digits is text: a sentence's end stays.
        {"back to work.", "back to work", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutopilotMilestones::Kind(c.a) == AutopilotMilestones::Kind(c.b), c.sameKind)
            << c.a << " / " << c.b;
}

TEST(AutopilotMilestones, AKindPastItsBoundIsCountedInOneLineAtItsLastTime) {
    AutopilotMilestones log;
    const std::size_t bound = AutopilotMilestones::kListedPerKind;
    // A cycle repeated far past the bound, with a one-off line in the middle.
    double t = 0.0;
    for (std::size_t i = 0; i < 3 * bound; ++i) {
        log.Add(t += 1.0, "mined RockDeposit");
        log.Add(t += 1.0, "coins collected: money " + std::to_string(i));
        if (i == 2 * bound) log.Add(t += 1.0, "paid the gate of World0/Segment0: 10");
    }
    EXPECT_EQ(log.Said(), 6 * bound + 1);

    const std::vector<app::Milestone> listed = log.Listed();
    ASSERT_EQ(listed.size(), 2 * bound + 1 + 2);
    for (std::size_t i = 1; i < listed.size(); ++i) EXPECT_LE(listed[i - 1].t, listed[i].t);
    // The first ones of each kind as they came, the one-off where it came.
    EXPECT_EQ(listed[0].what, "mined RockDeposit");
    EXPECT_EQ(listed[1].what, "coins collected: money 0");
    EXPECT_EQ(listed[2 * bound - 1].what, "coins collected: money " + std::to_string(bound - 1));
    EXPECT_EQ(listed[2 * bound].what, "paid the gate of World0/Segment0: 10");
    EXPECT_DOUBLE_EQ(listed[2 * bound].t, 4.0 * bound + 3.0);
    // Then one line for each kind, at the time of its last line left out, saying how many were
    // and from when.
    EXPECT_EQ(listed[2 * bound + 1].what, std::to_string(2 * bound) + " more like: mined " +
                                              "RockDeposit (from " + std::to_string(2 * bound + 1) +
                                              ".0 s)");
    EXPECT_DOUBLE_EQ(listed[2 * bound + 1].t, t - 1.0);
    EXPECT_EQ(listed[2 * bound + 2].what, std::to_string(2 * bound) +
                                              " more like: coins collected: money " +
                                              std::to_string(3 * bound - 1) + " (from " +
                                              std::to_string(2 * bound + 2) + ".0 s)");
    EXPECT_DOUBLE_EQ(listed[2 * bound + 2].t, t);
}

TEST(AutopilotMilestones, WithinItsBoundEveryLineIsListedAsSaid) {
    AutopilotMilestones log;
    log.Add(1.5, "tutorial completed");
    log.Add(2.0, "entered world 1");
    log.Add(2.0, "entered world 0");
    const std::vector<app::Milestone> listed = log.Listed();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].what, "tutorial completed");
    EXPECT_EQ(listed[1].what, "entered world 1");
    EXPECT_EQ(listed[2].what, "entered world 0");
    EXPECT_DOUBLE_EQ(listed[2].t, 2.0);
}

}  // namespace
