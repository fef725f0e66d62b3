/*
 * Warms up a level by running one full economy window, then renews it and prints the allocations
 * made in each of the next two frames. The counts are only printed, so no expectation depends on
 * them.
 */
#include <gtest/gtest.h>
#include <iostream>
#include "allocation_counter.h"
#include "economy_scene.h"
#include "level_fixture.h"
namespace {
class PerfScratch : public content_test::LevelFixture {};
TEST_F(PerfScratch, Look) {
    LoadLevel();
    StepSeconds(1.0);
    test_support::EconomyScene economy(engine, {});
    economy.Settle(kFrame);
    economy.Renew();
    while (!economy.WindowDone()) Step();
    economy.Renew();
    Step(1);
    test_support::AllocationCounter counter;
    Step(1);
    std::cout << "allocations in frame 1: " << counter.Count() << "\n";
    test_support::AllocationCounter counter2;
    Step(1);
    std::cout << "allocations in frame 2: " << counter2.Count() << "\n";
}
}
