// The radiation's frames allocate nothing: growing outside, draining inside, and, once a first
// death has given the pools their size, every frame of a death sequence after the one that
// starts it (which makes the sequence's routine) but for the drop, the bag system's own work.
#include <gtest/gtest.h>

#include <cstddef>

#include "allocation_counter.h"
#include "radiation_fixture.h"

namespace radiation_test {
namespace {

using test_support::AllocationCounter;

using RadiationAllocationTest = RadiationFixture;

TEST_F(RadiationAllocationTest, GrowingDrainingAndTheDeathSequenceAllocateNothingPerFrame) {
    BuildDanger({2.0f});
    GameObject& area = Volume("Area", kMainTag);
    Game().Radiation(5.0f);
    // A first lap out and in, so every list has its size.
    ExitZone(area);
    StepSeconds(0.5);
    EnterZone(area);
    StepSeconds(0.5);

    std::size_t steady = 0;
    {
        AllocationCounter counter;
        ExitZone(area);
        StepSeconds(1.0);
        EnterZone(area);
        StepSeconds(1.0);
        ExitZone(area);
        steady = counter.Count();
    }
    EXPECT_EQ(steady, 0u) << "growing and draining";

    // A first death gives the tween pool and the routine table their size; the second is
    // counted.
    std::size_t dying = 0;
    for (int death = 0; death < 2; ++death) {
        ExitZone(area);
        Game().Radiation(Game().RadiationMaxValue() - 0.01f);
        Step();
        ASSERT_TRUE(radiation->stop);
        AllocationCounter counter;
        while (radiation->stop) Step();
        dying = counter.Count();
        EnterZone(area);
    }
    // The drop empties the carriers and sets the backpack's load to 0, which saves the
    // record: what that costs is the bag system's, the one thing the frames may allocate for.
    std::size_t drop = 0;
    {
        AllocationCounter counter;
        carrying->Die();
        drop = counter.Count();
    }
    EXPECT_EQ(dying, drop) << "the drop, the respawn and the control back";
}

}  // namespace
}  // namespace radiation_test
