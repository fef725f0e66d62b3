// A steady frame of the busy level allocates nothing: with 50 deposits at work (scans under way,
// strikes shaking and cutting them) and 500 loose resources at rest, the frames of a window in
// which nothing is created make no heap allocation.
#include <gtest/gtest.h>

#include <cstddef>

#include "allocation_counter.h"
#include "economy_scene.h"
#include "level_fixture.h"
#include "platform/tween/tween_engine.h"

namespace {

using content_test::LevelFixture;
using test_support::EconomyScene;

class SteadyFrameTest : public LevelFixture {};

TEST_F(SteadyFrameTest, ABusyLevelAllocatesNothingWhileNothingIsCreated) {
    LoadLevel();
    StepSeconds(1.0);
    EconomyScene economy(engine, {});
    economy.Settle(kFrame);
    ASSERT_EQ(economy.Moving(), 0u);

    // A first window gives the tween pool, the routine table and every other list their size.
    economy.Renew();
    while (!economy.WindowDone()) Step();

    // The second window: fresh deposits to strike, the old ones freed in frame 0, the scans
    // started in frame 1. Everything after that only runs what is under way.
    economy.Renew();
    Step(2);
    ASSERT_EQ(economy.WindowFrame(), 1);
    const std::size_t routines = engine.GetScheduler().RunningCount();
    EXPECT_GE(routines, economy.ScannedCount()) << "every scanned deposit has its scan running";

    std::size_t allocations = 0;
    std::size_t tweensMidWindow = 0;
    {
        test_support::AllocationCounter counter;
        while (!economy.WindowDone()) {
            Step();
            if (economy.WindowFrame() == 40) tweensMidWindow = engine.Tweens().ActiveCount();
        }
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);

    // The frames counted were busy ones: scans ran to their end, strikes shook the deposits, and
    // the resources stayed at rest.
    EXPECT_GE(tweensMidWindow, economy.StruckCount());
    EXPECT_LT(engine.GetScheduler().RunningCount(), routines);
    EXPECT_EQ(economy.Moving(), 0u);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
